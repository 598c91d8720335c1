import { Style } from "@vantlejs/client";

export function Card({ title, children, ...rest }) {
  return (
    <div className="card" data-x='say "hi"' {...rest}>
      {/* a comment in braces */}
      <Style>{`
        .card { color: red; }
      `}</Style>
      <h1 title={title}>{title} &amp; more &gt; less</h1>
      <>
        <a.b.c d:e="f" />
        {children}
        text with { "braces" } and {`template`}
      </>
      {
        // line comment in a container
        children
      }
      <input disabled />
    </div>
  );
}
