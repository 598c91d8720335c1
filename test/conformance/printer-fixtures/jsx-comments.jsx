x = <a /* before attr */ b="1" /* after attr */>
  {b /* after b */}
  {/* only */}
  {
    // line
  }
  <c
    // own line in a tag
    d={1}
  />
  text // not a comment
</a /* in closing */>;
y = <>{/* frag */}</>;
