import { Style, cn, vantle } from "@vantlejs/client";

export function Button({ primary, wide, children }) {
  const size = wide ? "wide" : "narrow";
  return (
    <button className={cn("button", primary && "primary", size)}>
      <Style>{`
        .button {
          padding: 0.5rem 1rem;
          color: $colors.text;
          background: $colors.surface;
          border-radius: 4px;
          &:hover { background: $colors.hover; }
        }
        .primary { color: white; background: $colors.accent; }
        .wide { width: 100%; }
        .narrow { width: auto; }
        @screen md {
          .button { padding: 1rem 2rem; }
        }
      `}</Style>
      <span className="label">{children}</span>
    </button>
  );
}

Button.globalVantle = vantle({
  ":root": { "--vt-colors-text": "#222", "--vt-colors-accent": "royalblue" },
  body: { margin: 0, fontFamily: "system-ui" },
});
