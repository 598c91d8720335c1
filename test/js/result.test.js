'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const hooks = require('./hooks.js');

test('no result becomes null', () => {
  assert.equal(hooks.resultToJs(null), null);
});

test('the result object holds exactly its properties, in order', async (t) => {
  const logs = [
    { message: 'first', level: 'error' },
    { message: 'second', level: 'warn' },
  ];
  const cases = [
    [
      'every property',
      { code: 'c', sourcemap: '{}', css: '.a{}', logs, generatedCssName: 'ef09e0f4895a251d.css' },
      ['code', 'sourcemap', 'css', 'logs', 'generatedCssName'],
    ],
    ['no source map, no name, no logs', { code: '', css: '', logs: [] }, ['code', 'css', 'logs']],
    ['no source map', { code: 'c', css: '', logs, generatedCssName: 'n.css' }, ['code', 'css', 'logs', 'generatedCssName']],
  ];
  for (const [name, description, keys] of cases) {
    await t.test(name, () => {
      const result = hooks.resultToJs(description);
      assert.deepEqual(Object.keys(result), keys);
      assert.deepEqual(result, description);
      for (const entry of result.logs) assert.deepEqual(Object.keys(entry), ['message', 'level']);
      assert.ok(Array.isArray(result.logs));
    });
  }
});

// Each text goes from the host into the module, back to the host as a function's argument, and in and
// out once more as what the function returns. ASCII texts take a shorter road, so the cases sit around
// its edges: one character outside ASCII anywhere, Latin-1 and wider strings, pairs and lone surrogates.
test('texts cross the boundary both ways unchanged, lone surrogates as U+FFFD', async (t) => {
  const long = 'x'.repeat(100_003);
  const cases = [
    ['empty', '', ''],
    ['ASCII with NUL and controls', 'a\u0000b\n\u007f', 'a\u0000b\n\u007f'],
    ['long ASCII', long, long],
    ['Latin-1 first', '\u00e9abc', '\u00e9abc'],
    ['Latin-1 last of a long text', `${long}\u00ff`, `${long}\u00ff`],
    ['two-byte character only', '\u0141', '\u0141'],
    ['CJK and a pair', '\u4e2d\ud83d\ude00.', '\u4e2d\ud83d\ude00.'],
    ['lone high surrogate last', 'a\ud800', 'a\ufffd'],
    ['lone low surrogate first', '\udc00a', '\ufffda'],
    ['pair in reverse order', '\ude00\ud83d', '\ufffd\ufffd'],
    ['high surrogate before a non-surrogate', '\ud83dx\ud83d\ude00', '\ufffdx\ud83d\ude00'],
  ];
  for (const [name, text, expected] of cases) {
    await t.test(name, () => {
      let received;
      const returned = hooks.callWithText((argument) => {
        received = argument;
        return argument;
      }, text);
      assert.equal(received, expected);
      assert.equal(returned, expected);
    });
  }
});

// The module decodes what it hands over itself; the host's own decoding of the same bytes is the oracle.
test('bytes become host strings as the host decodes UTF-8, invalid sequences included', async (t) => {
  const continuations = [0x00, 0x41, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xc2, 0xe0, 0xed, 0xf0, 0xf4, 0xff];
  await t.test('every lead byte with every second byte and a chosen third', () => {
    for (let lead = 0x80; lead < 0x100; lead++) {
      for (let second = 0; second < 0x100; second++) {
        for (const third of continuations) {
          const bytes = Buffer.from([lead, second, third, 0x80, 0x61]);
          assert.equal(hooks.hostString(bytes), bytes.toString('utf8'), bytes.toString('hex'));
        }
      }
    }
  });
  await t.test('long mostly ASCII texts with other bytes at every offset', () => {
    const samples = ['\u00e9', '\u20ac', '\ud83d\ude00', '\ufffd'].map((text) => Buffer.from(text));
    samples.push(Buffer.from([0xe2, 0x82]), Buffer.from([0xed, 0xa0, 0x80]), Buffer.from([0xf4, 0x90]));
    for (const sample of samples) {
      for (let at = 0; at < 40; at++) {
        const bytes = Buffer.concat([Buffer.from('x'.repeat(at)), sample, Buffer.from('y'.repeat(40 - at))]);
        assert.equal(hooks.hostString(bytes), bytes.toString('utf8'), bytes.toString('hex'));
      }
    }
  });
  await t.test('texts longer than a megabyte, which the host decodes itself', () => {
    const bytes = Buffer.concat([Buffer.from('\u00e9\ud83d\ude00'.repeat(200_000)), Buffer.from([0xe2, 0x82])]);
    assert.equal(hooks.hostString(bytes), bytes.toString('utf8'));
  });
});

test('texts keep their characters on the way to the host', () => {
  const text = 'a\u0000b é 😀 \n';
  const result = hooks.resultToJs({ code: text, css: text, logs: [{ message: text, level: 'warn' }] });
  assert.equal(result.code, text);
  assert.equal(result.css, text);
  assert.equal(result.logs[0].message, text);
});

test('an error is thrown with its status name as code and its reason as message', async (t) => {
  const cases = [
    [1, 'InvalidArg'],
    [3, 'StringExpected'],
    [9, 'GenericFailure'],
    [22, 'NoExternalBuffersAllowed'],
    [23, 'Unknown'],
    [99, 'Unknown'],
  ];
  for (const [status, code] of cases) {
    await t.test(code, () => {
      assert.throws(
        () => hooks.throwHostError(status, 'the reason'),
        (error) => error instanceof Error && error.code === code && error.message === 'the reason',
      );
    });
  }
  await t.test('empty reason', () => assert.throws(() => hooks.throwHostError(1, ''), { code: 'InvalidArg', message: '' }));
});

test('an exception already pending wins over the error', () => {
  const pending = new SyntaxError('pending');
  const raise = () => {
    throw pending;
  };
  for (const status of [1, 9, 23]) {
    assert.throws(
      () => hooks.throwHostError(status, 'dropped', raise),
      (error) => error === pending,
    );
  }
});

test('a PendingException error throws nothing of its own', () => {
  assert.equal(hooks.throwHostError(10, 'dropped'), undefined);
  const pending = new TypeError('from the host');
  assert.throws(
    () =>
      hooks.throwHostError(10, 'dropped', () => {
        throw pending;
      }),
    (error) => error === pending,
  );
});

test('a host function called with a text gives its text, or none, and leaves nothing pending', async (t) => {
  const cases = [
    ['returns a text', (css) => `${css}!`, '.a{}!'],
    ['returns an empty text', () => '', ''],
    ['returns a number', () => 1, null],
    ['returns a String object', (css) => new String(css), null],
    ['throws', () => {
      throw new Error('callback failed');
    }, null],
    ['not callable', 'not a function', null],
    ['an object', {}, null],
  ];
  for (const [name, callback, expected] of cases) {
    await t.test(name, () => assert.equal(hooks.callWithText(callback, '.a{}'), expected));
  }
  await t.test('receives the text as its one argument, with this undefined', () => {
    let seen;
    hooks.callWithText(function (...args) {
      seen = { self: this, args };
      return '';
    }, 'x');
    assert.deepEqual(seen, { self: undefined, args: ['x'] });
  });
});
