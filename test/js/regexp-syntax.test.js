// Early errors of regular expression literals: property escapes and named groups. Each case is checked
// both against our parser (build/tools/js_parse) and against this node's own RegExp, except where the
// case says why the two differ.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { tool } = require('../../tools/conformance-parser.js');

// The engine of this node predates duplicate named groups.
const olderEngine = 'the engine predates duplicate named groups';

// [pattern, flags, valid, why the engine differs (optional)]
const cases = [
  // General_Category values and aliases, alone or as gc= / General_Category=.
  ['\\p{Lu}\\p{Letter}\\p{L}\\p{LC}\\p{Cased_Letter}\\p{cntrl}\\p{digit}\\p{punct}', 'u', true],
  ['\\p{Combining_Mark}\\P{Cn}\\p{gc=Zs}\\p{General_Category=Other_Symbol}', 'u', true],
  ['\\p{gc=Lu}\\P{General_Category=L}', 'v', true],
  ['\\p{lu}', 'u', false],
  ['\\p{Uppercase Letter}', 'u', false],
  ['\\p{gc=Latin}', 'u', false],
  ['\\p{gc=}', 'u', false],
  ['\\p{=Lu}', 'u', false],
  ['\\p{General_Category}', 'u', false],
  ['\\p{Category=Lu}', 'u', false],
  // Script and Script_Extensions values and aliases.
  ['\\p{Script=Latin}\\p{sc=Latn}\\p{scx=Grek}\\p{Script_Extensions=Greek}\\p{sc=Qaai}\\p{sc=Zzzz}', 'u', true],
  ['\\p{sc=Kawi}\\p{scx=Nag_Mundari}', 'u', true],
  ['\\p{Latin}', 'u', false],
  ['\\p{sc=Lu}', 'u', false],
  ['\\p{sc=Hrkt}', 'u', false],
  ['\\p{scx=Katakana_Or_Hiragana}', 'u', false],
  ['\\p{sc=latin}', 'u', false],
  ['\\p{Script}', 'u', false],
  ['\\p{Block=Basic_Latin}', 'u', false],
  // Binary properties and their aliases; binary properties take no value.
  ['\\p{ASCII}\\p{Any}\\p{Assigned}\\p{Alpha}\\p{AHex}\\p{White_Space}\\p{space}\\P{Emoji}', 'u', true],
  ['\\p{ExtPict}\\p{Changes_When_NFKC_Casefolded}\\p{XIDS}\\p{RI}\\p{Pat_WS}', 'u', true],
  ['[\\p{ID_Start}\\P{ID_Continue}]', 'u', true],
  ['\\p{WSpace}', 'u', false, 'the engine also accepts the short name WSpace, which the language does not list'],
  ['\\p{ASCII=Y}', 'u', false],
  ['\\p{Alphabetic=True}', 'u', false],
  ['\\p{Line_Break}', 'u', false],
  ['\\p{Bidi_Class=L}', 'u', false],
  ['\\p{IDS_Unary_Operator}', 'u', false],
  ['\\p{Full_Composition_Exclusion}', 'u', false],
  ['\\p{Emoji_Presentation', 'u', false],
  ['\\p', 'u', false],
  ['\\p{}', 'u', false],
  // Without u or v, \p is the letter p.
  ['\\p{Nonsense}\\P{}', '', true],
  // Properties of strings: v mode only, never negated.
  ['\\p{RGI_Emoji}\\p{Basic_Emoji}\\p{Emoji_Keycap_Sequence}\\p{RGI_Emoji_ZWJ_Sequence}', 'v', true],
  ['[\\p{RGI_Emoji_Flag_Sequence}\\p{RGI_Emoji_Tag_Sequence}\\p{RGI_Emoji_Modifier_Sequence}]', 'v', true],
  ['\\p{RGI_Emoji}', 'u', false],
  ['[\\p{RGI_Emoji}]', 'u', false],
  ['\\P{RGI_Emoji}', 'v', false],
  ['[^\\p{RGI_Emoji}]', 'v', false],
  ['[^[\\p{RGI_Emoji}]]', 'v', false],
  ['[^[^\\p{RGI_Emoji}]]', 'v', false],
  ['[[^\\p{Lu}]\\p{RGI_Emoji}]', 'v', true],
  ['\\p{RGI_Emoji=Yes}', 'v', false],
  // A negated class may hold a string operand when set operations leave no strings.
  ['[^[\\p{RGI_Emoji}&&\\p{Lu}]]', 'v', true],
  ['[^[\\p{RGI_Emoji}&&\\q{ab}]]', 'v', false],
  ['[^[\\p{Lu}--\\p{RGI_Emoji}]]', 'v', true],
  ['[^[\\p{RGI_Emoji}--\\p{Lu}]]', 'v', false],
  ['[^\\q{a|b}]', 'v', true],
  ['[^\\q{ab}]', 'v', false],
  ['[^\\q{a|}]', 'v', false],
  ['[^\\q{}]', 'v', false],
  ['[\\q{ab|c}--\\q{c}]', 'v', true],
  // Named groups: a name may repeat only in different alternatives.
  ['(?<a>x)|(?<a>y)', '', true, olderEngine],
  ['(?<a>x)|(?<a>y)', 'u', true, olderEngine],
  ['(?:(?<a>x)|(?<a>y))\\k<a>', '', true, olderEngine],
  ['(?<a>x)|(?<b>y)|(?<a>z)', '', true, olderEngine],
  ['(?:(?<a>x)|(?<a>y))|(?:(?<a>z)|(?<a>w))', '', true, olderEngine],
  ['(?<a>x)|(?:y|(?<a>z))(?<b>w)', '', true, olderEngine],
  ['(?<a>x)(?<a>y)', '', false],
  ['(?<a>x)(?<a>y)', 'u', false],
  ['(?<a>(?<a>x))', '', false],
  ['(?<a>x|(?<a>y))', '', false],
  ['(?:(?<a>x)|(?<a>y))(?<a>z)', '', false],
  ['(?<a>x)|(?:(?<a>y)|z)(?<a>w)', '', false],
  ['(?<a>x)|(?<b>y)(?<a>z)|(?<b>w)', '', true, olderEngine],
  ['(?<a>x)|(?<b>y)(?<b>z)', '', false],
  ['(?<a>x)(?<\\u0061>y)', '', false],
  ['(?<a>x)(?<\\u{61}>y)', 'u', false],
  ['(?<\\u{1d4d1}>x)(?<\\ud835\\udcd1>y)', 'u', false],
  ['(?<\\ud835\\udcd1>x)\\k<\\u{1d4d1}>', 'u', true],
  ['(?<a>x)(?<ab>y)', '', true],
  ['(?<\\udcd1>x)', 'u', false],
  ['(?<a\\ud835>x)', '', false],
  ['(?<\\u{110000}>x)', '', false],
  // \k must name a group when the pattern has named groups or is in u/v mode.
  ['(?<a>x)\\k<a>', '', true],
  ['\\k<a>(?<a>x)', '', true],
  ['(?<a>x)\\k<b>', '', false],
  ['(?<a>x)\\k<\\u0061>', '', true],
  ['(?<a>x)\\k', '', false],
  ['(?<a>x)\\k<a', '', false],
  ['\\k<a>', 'u', false],
  ['\\k<a>', 'v', false],
  ['\\k', 'u', false],
  ['\\k<a>', '', true],
  ['\\k<a', '', true],
  ['\\k', '', true],
];

const flagged = (p, f) => `/${p}/${f}`;

function engineAccepts(pattern, flags) {
  try {
    new RegExp(pattern, flags);
    return true;
  } catch {
    return false;
  }
}

test('regexp cases agree with the engine except where noted', () => {
  for (const [pattern, flags, valid, differs] of cases) {
    const expected = differs ? !valid : valid;
    assert.strictEqual(engineAccepts(pattern, flags), expected, `${flagged(pattern, flags)}: ${differs ?? ''}`);
  }
});

test('parser accepts exactly the valid regexp cases', { skip: !fs.existsSync(tool) && 'js_parse is not built' }, () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'regexp-cases-'));
  try {
    const files = cases.map(([pattern, flags], i) => {
      const file = path.join(dir, `${i}.js`);
      fs.writeFileSync(file, `x = ${flagged(pattern, flags)};\n`);
      return file;
    });
    let out;
    try {
      out = execFileSync(tool, ['--module', ...files], { encoding: 'utf8' });
    } catch (e) {
      out = e.stdout;
    }
    const accepted = new Set(out.split('\n').filter((l) => l.startsWith('ok ')).map((l) => l.slice(3)));
    const wrong = cases.filter(([, , valid], i) => accepted.has(files[i]) !== valid);
    assert.deepStrictEqual(wrong.map(([p, f, v]) => `${flagged(p, f)} should be ${v ? 'valid' : 'invalid'}`), []);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
