1import React from 'react';
import { createRoot } from 'react-dom/client';
import './theme.css';
import { Button } from './Button.tsx';
import { Card } from './Card.jsx';
import { Badge } from './Badge.ts';

function App() {
  return (
    <main>
      <h1 id="heading" className="page-heading shared">vantle example</h1>
      <p id="unstyled" className="button card">not inside a component that owns these classes</p>
      <Button primary label="Press me" />
      <Card title="A card" dense>
        Card body
      </Card>
      <Badge text="new" />
    </main>
  );
}

createRoot(document.getElementById('root')).render(<App />);
window.__rendered = true;
