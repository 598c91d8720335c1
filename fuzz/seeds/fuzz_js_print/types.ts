// Types of many shapes.
import type { A, B } from "./types";
import { type C, D } from "./d";
export type { E } from "./e";
type Union = | "a" | "b" | (() => void) | (new () => X);
type Mapped<T> = { readonly [K in keyof T as `get${K & string}`]-?: T[K] };
type Cond<T> = T extends (infer U extends string)[] ? U : never;
type Tuple = [a: string, b?: number, ...rest: boolean[]];
type Fn = <T,>(this: Window, x: T) => asserts x is T;
type Q = typeof import("./m", { with: { "resolution-mode": "import" } }).X<number>;
type Arr = (string | number)[];
type Ops = keyof typeof obj | unique symbol | readonly string[];
interface Shape<T = unknown> extends Base<T>, Other {
  readonly id: string;
  name?: string;
  [key: string]: unknown;
  method<U>(a: U): void;
  get value(): number;
  new (x: number): Shape;
  (call: string): void;
}
declare module "m" {
  export const x: number;
}
declare global {
  interface Window { y: string }
}
namespace A.B.C {
  export const z = 1;
}
enum Color { Red = 1, Green, "Blue" = 4 }
declare const enum E { A }
abstract class Base<T> extends Root implements I, J<T> {
  private readonly a: number = 1;
  protected abstract b(): void;
  declare c: string;
  static override d?: number;
  e!: number;
  constructor(public f: string, private readonly g?: number) {
    super();
  }
  @dec() method(@param x: number): this { return this; }
}
let v = x as unknown as string;
let w = <string>y;
let s = obj satisfies Shape;
let n = a!.b!;
let i = f<string>;
function overload(a: string): void;
function overload(a: any) {}
export = A;
import fs = require("fs");
export import Alias = A.B;
let g = (a?.b)!.c;
for (using x of y) {}
