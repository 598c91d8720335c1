function Button() { return <b className='a'/>; }
Button.vantle = `.a { color: red }`;
Button.globalVantle = vantle({ body: { margin: 0 }, fontSize: '1px' });
