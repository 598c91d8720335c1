function a(){return
{}
/foo/}