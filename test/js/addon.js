'use strict';
// Loads the module as users do; the sanitizer run points VANTLE_ADDON at its own build.
const path = require('node:path');
module.exports = process.env.VANTLE_ADDON ? require(process.env.VANTLE_ADDON) : require(path.join(__dirname, '..', '..'));
