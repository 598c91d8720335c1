a - -b;
a + +b;
a - --b;
x-- > y;
a < !--b;
(a, b) => ({});
() => ({}).x;
new (f())();
new (a?.b)();
new (import("x"))();
new (a.b());
(function () {})();
(class {}).x;
({}).x;
({} = x);
1..toString();
0x10.x;
1e3.x;
for (var a = (b => c in 0); ; );
`a${b}c\u{41}`;
String.raw`\u{`;
var \u0061 = 1;
(a?.b)();
(a?.b).c;
(-1) ** 2;
async function f() {
  (await x) ** 2;
}
'\0' + "\x001";
"\uD800" + "\u2028\u2029";
"it's \"quoted\"";
x = a ? (b, c) : d;
x = (a, b);
for (const [k, v] of Object.entries(o)) {
}
for (const k in o) ;
do x++; while (x < 10);
if (a) b; else if (c) d; else e;
try {} catch {} finally {}
try {} catch ({ message }) {}
class A extends B {
  static #p = 1;
  #q;
  static {
    this.x = 1;
  }
  get [k]() { return 1; }
  set v(x) {}
  async *m() {}
  constructor() { super(); }
  has(o) { return #q in o; }
}
label: {
  break label;
}
x = { __proto__: null, "quoted-key": 1, 2: 3, [computed]: 4, async *gen() {}, get g() { return 1; } };
let { a: aa = 1, ...rest } = obj;
[a, , b, ...c] = d;
[, ] = e;
x ??= y;
x ||= y &&= z;
delete a[b], void 0, typeof c;
import.meta.url;
export default class {}
export { aa as b, rest };
export * as ns from "mod";
import def, { named as alias, "string name" as sn } from "mod" with { type: "json" };
import * as all from "mod";
import "side-effect";
