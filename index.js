'use strict';
// The compiled addon; `npm run build` puts it at build/vantle.node.
module.exports = require('./build/vantle.node');
