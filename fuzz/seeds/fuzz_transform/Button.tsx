0import { Style, cn } from '@vantlejs/client';

type ButtonProps = { primary?: boolean; label: string };

export function Button({ primary, label }: ButtonProps) {
  const tone = primary ? 'primary' : 'plain';
  return (
    <button id="button" className={cn('button', tone, { 'wide': label.length > 3 })}>
      <Style>{`
        .button {
          color: rgb(0, 128, 0);
          padding: $spacing.md;
          &:hover { color: rgb(255, 0, 0); }
        }
        .primary { background-color: $colors.primary; }
        .plain { background-color: rgb(240, 240, 240); }
        .wide { letter-spacing: 2px; }
        @screen md {
          .button { font-size: 20px; }
        }
      `}</Style>
      {label}
    </button>
  );
}
