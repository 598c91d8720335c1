// Compiled with `tsc --noEmit`: the declarations describe the API as callers use it.
import { LogLevel, transformCode, type TransformResult } from '../../index';

const result: TransformResult | null = transformCode('', 'Button.tsx', {
  cssOutDir: 'out',
  classNameList: ['className', '/^.*ClassName$/'],
  useTheme: true,
  theme: { breakpoints: { sm: '640px' }, prefix: 'vt' },
  appendTimestampToCssFile: false,
}, (css) => css);

if (result) {
  const levels: ('error' | 'warn')[] = result.logs.map((entry) => entry.level);
  const name: string | undefined = result.generatedCssName;
  void [levels, name, result.code, result.css, result.sourcemap];
}

const warn: 1 = LogLevel.Warn;
void warn;
transformCode('', 'a.ts', { cssOutDir: 'out' });
transformCode('', 'a.ts', { cssOutDir: 'out' }, null);
// @ts-expect-error cssOutDir is required
transformCode('', 'a.ts', {});
