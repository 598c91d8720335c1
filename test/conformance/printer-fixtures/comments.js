#!/usr/bin/env node
/*! Legal notice kept where it stands */
'use strict';
// leading line comment
/**
 * Documentation comment.
 * @param {number} a
 */
export function documented(a /* inline param */, b) {
  // first in body
  const x = /*#__PURE__*/ make(a); // trailing
  /* istanbul ignore next */
  if (x) {
    return (
      // explains the value
      x + b
    );
  } /* after block */ else {
    return /* inline */ b;
  }
  // last in body
}

export const pure = /* @__NO_SIDE_EFFECTS__ */ () => {};

const object = {
  a: 1, // after a
  // before b
  b: [1, /* two */ 2, 3],
  /* before c */ c() {},
};

function* gen() {
  yield (
    // why
    object
  );
}

switch (object.a) {
  // before case
  case 1:
    // inside case
    break;
  default:
  // nothing
}

call(/* only comment */);
call(a, b /* after b */);
const empty = {
  // nothing here
};
label: for (;;) {
  break label; // done
}
/* end of file */
const message = `before ${value /* after the value */} middle ${/* before */ other} end ${
  // a line comment in a substitution
  last
}`;
