{}
/foo/