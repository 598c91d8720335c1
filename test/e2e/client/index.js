// A stand-in for the client package, just enough for the example app to run in a browser:
// `Style` renders nothing (its CSS was compiled away), `c`/`cn` join class names, `vantle` returns its object.
import { createElement } from 'react';

export function Style() {
  return null;
}

export function cn(...values) {
  const names = [];
  for (const value of values) {
    if (!value) continue;
    if (typeof value === 'string') names.push(value);
    else if (Array.isArray(value)) names.push(cn(...value));
    else if (typeof value === 'object') {
      for (const [name, on] of Object.entries(value)) if (on) names.push(name);
    }
  }
  return names.filter(Boolean).join(' ');
}

export const c = cn;

export function vantle(styles) {
  return styles;
}

export function h(type, props, ...children) {
  return createElement(type, props, ...children);
}
