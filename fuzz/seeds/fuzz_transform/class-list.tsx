@/^cls/
import { Style, c } from '@vantlejs/client';
export const A = () => { const x = 'a'; return <div clsName={c(x, 'b')}><Style global>{'.b{}'}</Style><Style>{`.a{} .b{}`}</Style></div>; };
