with({}) {
};
