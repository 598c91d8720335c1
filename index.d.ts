/** Levels of the messages in `TransformResult.logs`. */
export declare const LogLevel: {
  readonly Error: 0;
  readonly Warn: 1;
  readonly Info: 2;
};
export type LogLevel = (typeof LogLevel)[keyof typeof LogLevel];

export interface Theme {
  /** Breakpoint name to a CSS length, used by `@screen name` rules. */
  breakpoints?: Record<string, string | undefined>;
  /** Prefix of the custom properties that `$token.path` references become. */
  prefix?: string;
}

export interface TransformOptions {
  /** Directory the stylesheet of the file is written to. */
  cssOutDir: string;
  /** Attribute names, or regular expressions between slashes, whose values hold class names. */
  classNameList?: string[];
  /** Expand theme tokens and `@screen` rules. */
  useTheme?: boolean;
  theme?: Theme;
  /** Append "-" and the milliseconds since the Unix epoch to the stylesheet name. */
  appendTimestampToCssFile?: boolean;
}

export interface LogEntry {
  message: string;
  level: 'error' | 'warn';
}

export interface TransformResult {
  code: string;
  /** Version 3 source map, as JSON text. */
  sourcemap?: string;
  css: string;
  /** Messages logged since the last call that returned a result, this call's included. */
  logs: LogEntry[];
  /** File name of the stylesheet in `cssOutDir`. */
  generatedCssName?: string;
}

/** Passes every extracted CSS text before it is compiled; a non-string result keeps the text. */
export type CssCallback = (css: string) => string;

/**
 * Compiles the styles of one component file. Returns null when the path is not a .js, .jsx, .ts or
 * .tsx file or when no CSS of the file compiled. Throws an Error with a `code` when an argument or
 * option has the wrong type.
 */
export declare function transformCode(
  code: string,
  path: string,
  options: TransformOptions,
  cssCallback?: CssCallback | null,
): TransformResult | null;
