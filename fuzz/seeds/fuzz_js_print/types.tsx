const id = <T,>(x: T) => x;
const el = <Box<string> value="a">{id<number>(1)}</Box>;
export default function App(props: { children?: React.ReactNode }): JSX.Element {
  return <>{props.children as any}</>;
}
