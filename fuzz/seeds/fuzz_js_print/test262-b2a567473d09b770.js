function a() {
  debugger;
  return;
}
