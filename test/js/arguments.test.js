'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { transformCode } = require('./addon.js');

// A path that the extension gate turns away, so that a call which converts its arguments returns null.
const IGNORED = 'styles.css';
const OPTIONS = { cssOutDir: 'out' };

function expectHostError(call, code, message) {
  assert.throws(call, (error) => {
    assert.ok(error instanceof Error);
    assert.equal(error.code, code);
    assert.equal(error.message, message);
    return true;
  });
}

test('every conversion failure is thrown with its status name and reason', async (t) => {
  const cases = [
    ['no arguments', [], 'StringExpected', 'Expected a string, got undefined'],
    ['source text a number', [42, IGNORED, OPTIONS], 'StringExpected', 'Expected a string, got number 42'],
    ['source text an object', [{}, IGNORED, OPTIONS], 'StringExpected', 'Expected a string, got object {...}'],
    ['path missing', [''], 'StringExpected', 'Expected a string, got undefined'],
    ['path a boolean', ['', true, OPTIONS], 'StringExpected', 'Expected a string, got boolean true'],
    ['path an array', ['', ['a.ts'], OPTIONS], 'StringExpected', 'Expected a string, got object [...]'],
    ['path a function', ['', () => 'a.ts', OPTIONS], 'StringExpected', 'Expected a string, got function [Function]'],
    ['path a symbol', ['', Symbol('a'), OPTIONS], 'StringExpected', 'Expected a string, got symbol'],
    ['empty options', ['', IGNORED, {}], 'InvalidArg', 'Missing field `cssOutDir`'],
    ['cssOutDir undefined', ['', IGNORED, { cssOutDir: undefined }], 'InvalidArg', 'Missing field `cssOutDir`'],
    [
      'cssOutDir null',
      ['', IGNORED, { cssOutDir: null }],
      'StringExpected',
      'Expected a string, got null on TransformOptions.cssOutDir',
    ],
    [
      'cssOutDir a number',
      ['', IGNORED, { cssOutDir: 1.5 }],
      'StringExpected',
      'Expected a string, got number 1.5 on TransformOptions.cssOutDir',
    ],
    [
      'classNameList null',
      ['', IGNORED, { ...OPTIONS, classNameList: null }],
      'InvalidArg',
      'Given napi value is not an array on TransformOptions.classNameList',
    ],
    [
      'classNameList a string',
      ['', IGNORED, { ...OPTIONS, classNameList: 'className' }],
      'InvalidArg',
      'Given napi value is not an array on TransformOptions.classNameList',
    ],
    [
      'classNameList with a number second',
      ['', IGNORED, { ...OPTIONS, classNameList: ['className', 7] }],
      'StringExpected',
      'Expected a string, got number 7 on TransformOptions.classNameList',
    ],
    [
      'useTheme null',
      ['', IGNORED, { ...OPTIONS, useTheme: null }],
      'BooleanExpected',
      'Expected a boolean on TransformOptions.useTheme',
    ],
    [
      'useTheme a string',
      ['', IGNORED, { ...OPTIONS, useTheme: 'yes' }],
      'BooleanExpected',
      'Expected a boolean on TransformOptions.useTheme',
    ],
    [
      'appendTimestampToCssFile null',
      ['', IGNORED, { ...OPTIONS, appendTimestampToCssFile: null }],
      'BooleanExpected',
      'Expected a boolean on TransformOptions.appendTimestampToCssFile',
    ],
    [
      'appendTimestampToCssFile a number',
      ['', IGNORED, { ...OPTIONS, appendTimestampToCssFile: 1 }],
      'BooleanExpected',
      'Expected a boolean on TransformOptions.appendTimestampToCssFile',
    ],
    [
      'a breakpoint a number',
      ['', IGNORED, { ...OPTIONS, theme: { breakpoints: { sm: '640px', md: 768 } } }],
      'StringExpected',
      'Expected a string, got number 768 on Theme.breakpoints on TransformOptions.theme',
    ],
    [
      'a breakpoint null',
      ['', IGNORED, { ...OPTIONS, theme: { breakpoints: { sm: null } } }],
      'StringExpected',
      'Expected a string, got null on Theme.breakpoints on TransformOptions.theme',
    ],
    [
      'prefix null',
      ['', IGNORED, { ...OPTIONS, theme: { prefix: null } }],
      'StringExpected',
      'Expected a string, got null on Theme.prefix on TransformOptions.theme',
    ],
    [
      'prefix a number',
      ['', IGNORED, { ...OPTIONS, theme: { prefix: 0 } }],
      'StringExpected',
      'Expected a string, got number 0 on Theme.prefix on TransformOptions.theme',
    ],
  ];
  for (const [name, args, code, message] of cases) {
    await t.test(name, () => expectHostError(() => transformCode(...args), code, message));
  }
});

test('a huge sparse classNameList fails at its first hole instead of reserving room', () => {
  const holes = [];
  holes.length = 2 ** 32 - 1;
  expectHostError(
    () => transformCode('', IGNORED, { ...OPTIONS, classNameList: holes }),
    'StringExpected',
    'Expected a string, got undefined on TransformOptions.classNameList',
  );
  const oneThenHoles = ['className'];
  oneThenHoles.length = 2 ** 32 - 1;
  expectHostError(
    () => transformCode('', IGNORED, { ...OPTIONS, classNameList: oneThenHoles }),
    'StringExpected',
    'Expected a string, got undefined on TransformOptions.classNameList',
  );
});

// The host decides what reading a property of undefined or null gives; its own exception may win.
test('options or theme that cannot hold properties fail on the field read', async (t) => {
  const cases = [
    ['options missing', ['', IGNORED], ' on TransformOptions.cssOutDir'],
    ['options null', ['', IGNORED, null], ' on TransformOptions.cssOutDir'],
    ['theme null', ['', IGNORED, { ...OPTIONS, theme: null }], ' on Theme.breakpoints on TransformOptions.theme'],
  ];
  for (const [name, args, suffix] of cases) {
    await t.test(name, () => {
      assert.throws(
        () => transformCode(...args),
        (error) => error instanceof TypeError || (typeof error.code === 'string' && error.message.endsWith(suffix)),
      );
    });
  }
});

test('an exception thrown by an option getter propagates unchanged', async (t) => {
  const thrown = new RangeError('getter failed');
  const throwing = {
    get() {
      throw thrown;
    },
  };
  const cases = [
    ['cssOutDir', Object.defineProperty({}, 'cssOutDir', throwing)],
    ['useTheme', Object.defineProperty({ ...OPTIONS }, 'useTheme', throwing)],
    ['theme.prefix', { ...OPTIONS, theme: Object.defineProperty({}, 'prefix', throwing) }],
    ['a breakpoint', { ...OPTIONS, theme: { breakpoints: Object.defineProperty({}, 'sm', { ...throwing, enumerable: true }) } }],
    ['a classNameList element', { ...OPTIONS, classNameList: Object.defineProperty([], 0, throwing) }],
  ];
  for (const [name, options] of cases) {
    await t.test(name, () => {
      assert.throws(
        () => transformCode('', IGNORED, options),
        (error) => error === thrown,
      );
    });
  }
});

test('arguments are read in order and the first failure stops the reading', () => {
  const reads = [];
  const recording = (target, label) =>
    new Proxy(target, {
      get(object, key) {
        reads.push(`${label}${String(key)}`);
        return object[key];
      },
    });
  const theme = recording({ breakpoints: { sm: '1px' }, prefix: 'p' }, 'theme.');
  const options = recording(
    { cssOutDir: 'out', classNameList: ['className'], useTheme: true, theme, appendTimestampToCssFile: false },
    '',
  );
  assert.equal(transformCode('', IGNORED, options), null);
  assert.deepEqual(reads, [
    'cssOutDir',
    'classNameList',
    'useTheme',
    'theme',
    'theme.breakpoints',
    'theme.prefix',
    'appendTimestampToCssFile',
  ]);

  reads.length = 0;
  assert.throws(() => transformCode(1, IGNORED, options), { code: 'StringExpected' });
  assert.throws(() => transformCode('', 1, options), { code: 'StringExpected' });
  assert.deepEqual(reads, [], 'the options are not read when the text or the path fails');

  reads.length = 0;
  const failing = recording({ cssOutDir: 'out', classNameList: 'className', useTheme: true }, '');
  assert.throws(() => transformCode('', IGNORED, failing), { code: 'InvalidArg' });
  assert.deepEqual(reads, ['cssOutDir', 'classNameList']);
});

test('well-formed options convert', async (t) => {
  const cases = [
    ['only cssOutDir', OPTIONS],
    ['empty classNameList', { ...OPTIONS, classNameList: [] }],
    ['classNameList with patterns', { ...OPTIONS, classNameList: ['className', '/^.*ClassName$/'] }],
    ['flags', { ...OPTIONS, useTheme: true, appendTimestampToCssFile: false }],
    ['flags undefined', { ...OPTIONS, useTheme: undefined, appendTimestampToCssFile: undefined }],
    ['empty theme', { ...OPTIONS, theme: {} }],
    ['theme undefined', { ...OPTIONS, theme: undefined }],
    ['breakpoint undefined', { ...OPTIONS, theme: { breakpoints: { sm: '640px', md: undefined }, prefix: 'vt' } }],
    ['inherited fields', Object.create({ cssOutDir: 'out', useTheme: false })],
  ];
  for (const [name, options] of cases) {
    await t.test(name, () => assert.equal(transformCode('', IGNORED, options), null));
  }
});

test('any fourth argument is accepted and later ones are ignored', () => {
  for (const callback of [undefined, null, 1, 'css', {}, (css) => css]) {
    assert.equal(transformCode('', IGNORED, OPTIONS, callback), null);
  }
  const untouchable = new Proxy(
    {},
    {
      get() {
        throw new Error('read');
      },
    },
  );
  assert.equal(transformCode('', IGNORED, OPTIONS, undefined, untouchable, untouchable, 7), null);
});
