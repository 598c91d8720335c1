import { cn, h, vantle } from '@vantlejs/client';

export const Badge = (props: { text: string }) => h('span', { id: 'badge', className: cn('badge') }, props.text);

Badge.vantle = vantle({
  '.badge': { display: 'inline-block', fontWeight: 700, borderRadius: '4px' },
});

Badge.globalVantle = vantle({
  '.shared': { outlineColor: 'rgb(9, 9, 9)', outlineStyle: 'solid' },
});
