'use strict';
// The module built with test hooks beside its exports (test/addon), from the same build folder as the
// module that addon.js loads.
const path = require('node:path');
const folder = process.env.VANTLE_ADDON ? path.dirname(process.env.VANTLE_ADDON) : path.join(__dirname, '..', '..', 'build');
module.exports = require(path.join(folder, 'vantle_test_hooks.node'));
