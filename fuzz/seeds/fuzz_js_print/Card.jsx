import React from 'react';
import { Style } from '@vantlejs/client';

const titleClass = 'title';

export class Card extends React.Component {
  render() {
    return (
      <section id="card" className="card">
        <Style global>{`
          .page-heading { text-transform: uppercase; }
        `}</Style>
        <h2 id="card-title" className={titleClass}>{this.props.title}</h2>
        <p id="card-body" className={`body ${this.props.dense ? 'dense' : 'roomy'}`}>{this.props.children}</p>
      </section>
    );
  }
}

Card.vantle = `
  .card { border: 3px solid rgb(1, 2, 3); }
  .title { color: rgb(50, 60, 70); }
  .body { margin: 0; }
  .dense { line-height: 1; }
  .roomy { line-height: 2; }
  @media (width < 600px) {
    .card { border-width: 1px; }
  }
`;
