#!/usr/bin/env node
// Writes lib/css/compat_data.h and lib/css/compat_data.cpp: per feature and browser, from which
// version the feature works unprefixed and in which versions it needs a vendor prefix.
//
// A dev tool, run by hand (`node tools/gen-compat-data.js`), never at build time. Prefix spans come from
// the pinned caniuse-lite-2025 ("x" marks a prefixed version; a browser's mobile column counts for it
// too, as its targets do); unprefixed support of syntax that is lowered comes from @mdn/browser-compat-data.
// Android's WebView has followed Chrome's versions since it became Chromium, so it takes Chrome's data.
'use strict';

const fs = require('fs');
const path = require('path');
const caniuse = require('caniuse-lite-2025');
const bcd = require('@mdn/browser-compat-data');

const root = path.resolve(__dirname, '..');

// Our browsers in the order of BrowserTargets, with the caniuse columns and the BCD key behind each.
const browsers = [
  { name: 'Android', caniuse: ['chrome', 'and_chr'], bcd: 'chrome' },
  { name: 'Chrome', caniuse: ['chrome', 'and_chr'], bcd: 'chrome' },
  { name: 'Edge', caniuse: ['edge'], bcd: 'edge' },
  { name: 'Firefox', caniuse: ['firefox', 'and_ff'], bcd: 'firefox' },
  { name: 'Ie', caniuse: ['ie'], bcd: 'ie' },
  { name: 'IosSaf', caniuse: ['ios_saf'], bcd: 'safari_ios' },
  { name: 'Opera', caniuse: ['opera'], bcd: 'opera' },
  { name: 'Safari', caniuse: ['safari'], bcd: 'safari' },
  { name: 'Samsung', caniuse: ['samsung'], bcd: 'samsunginternet_android' },
];

// Features that take vendor prefixes, by caniuse feature.
const prefixed = {
  UserSelect: 'user-select-none',
  Masks: 'css-masks',
  BackgroundClipText: 'background-clip-text',
  BoxDecorationBreak: 'css-boxdecorationbreak',
  PrintColorAdjust: 'css-print-color-adjust',
  TextSizeAdjust: 'text-size-adjust',
  TextDecorationShorthand: 'mdn-text-decoration-shorthand',
  TextEmphasis: 'text-emphasis',
  Stretch: 'css-width-stretch',
  ImageSet: 'css-image-set',
  Autofill: 'css-autofill',
  Appearance: 'css-appearance',
  Hyphens: 'css-hyphens',
  Sticky: 'css-sticky',
  BackdropFilter: 'css-backdrop-filter',
  Placeholder: 'css-placeholder',
  Selection: 'css-selection',
  Transitions: 'css-transitions',
  Transforms2d: 'transforms2d',
  Transforms3d: 'transforms3d',
  Animations: 'css-animation',
  Flexbox: 'flexbox',
  TabSize: 'css3-tabsize',
  ClipPath: 'css-clip-path',
  Filters: 'css-filters',
  Fullscreen: 'fullscreen',
  BorderRadius: 'border-radius',
  BoxShadow: 'css-boxshadow',
  Gradients: 'css-gradients',
  BoxSizing: 'css3-boxsizing',
  FileSelectorButton: 'css-file-selector-button',
};

// Syntax that is lowered when a target lacks it, by BCD path.
const lowered = {
  LabColors: 'css.types.color.lab',
  LchColors: 'css.types.color.lch',
  OklabColors: 'css.types.color.oklab',
  OklchColors: 'css.types.color.oklch',
  ColorFunction: 'css.types.color.color',
  ColorMix: 'css.types.color.color-mix',
  LightDark: 'css.types.color.light-dark',
  DirSelector: 'css.selectors.dir',
  LangSelectorList: 'css.selectors.lang.argument_list',
  IsSelector: 'css.selectors.is',
  TextDecorationThickness: 'css.properties.text-decoration.includes_thickness',
  DisplayMultiKeyword: 'css.properties.display.multi-keyword_values',
};

const pack = (text) => {
  const pieces = String(text).replace(/^≤/, '').split('-')[0].split('.');
  if (!/^\d+$/.test(pieces[0])) return undefined;
  const part = (p) => (/^\d+$/.test(p || '') ? Number(p) & 255 : 0);
  return part(pieces[0]) * 65536 + part(pieces[1]) * 256 + part(pieces[2]);
};
const hex = (n) => `0x${n.toString(16).padStart(6, '0')}`;
const kNever = 0xffffffff;

// Versions of one caniuse column, oldest first, with their flags.
const columnVersions = (stats, column) =>
  Object.entries(stats[column] || {})
    .map(([version, flags]) => ({ packed: pack(version), flags: flags.split(' ') }))
    .filter((entry) => entry.packed !== undefined)
    .sort((a, b) => a.packed - b.packed);

// The prefix a caniuse column uses at one version.
const prefixAt = (column, version) => {
  const agent = caniuse.agents[column];
  for (const [v, p] of Object.entries(agent.prefix_exceptions || {})) if (pack(v) === version) return p;
  return agent.prefix;
};

// Spans [from, until) of versions in which the feature needs a prefix, per browser and prefix.
const prefixSpans = (featureName, feature) => {
  const stats = caniuse.feature(caniuse.features[feature]).stats;
  const spans = [];
  browsers.forEach((browser) => {
    for (const column of browser.caniuse) {
      const versions = columnVersions(stats, column);
      // A column that lists only the current version (and_ff, and_chr) says nothing about the past:
      // its state at that version is taken to hold since the first one.
      if (versions.length === 1) versions[0].packed = 0;
      let open = null;
      versions.forEach((entry, i) => {
        const prefix = entry.flags.includes('x') ? prefixAt(column, entry.packed) : null;
        if (open && open.prefix !== prefix) {
          spans.push({ ...open, until: entry.packed });
          open = null;
        }
        if (prefix && !open) open = { feature: featureName, browser: browser.name, prefix, from: entry.packed };
        if (open && i === versions.length - 1) spans.push({ ...open, until: kNever });
      });
    }
  });
  // The same span found in a desktop and a mobile column counts once.
  const seen = new Set();
  return spans.filter((s) => {
    const key = `${s.browser} ${s.prefix} ${s.from} ${s.until}`;
    return !seen.has(key) && seen.add(key);
  });
};

// The version from which a BCD feature works without prefix, flag or alternative name.
const bcdSince = (compatPath, browser) => {
  const node = compatPath.split('.').reduce((o, k) => o && o[k], bcd);
  if (!node) throw new Error(`no BCD entry ${compatPath}`);
  const statements = [].concat(node.__compat.support[browser] || []);
  for (const s of statements) {
    if (s.prefix || s.alternative_name || s.flags || s.partial_implementation || s.version_removed) continue;
    const packed = typeof s.version_added === 'string' ? pack(s.version_added) : undefined;
    if (packed !== undefined) return packed;
  }
  return kNever;
};

const prefixRows = Object.entries(prefixed).flatMap(([name, feature]) => prefixSpans(name, feature));
const supportRows = Object.entries(lowered).map(([name, compatPath]) => ({
  name,
  since: browsers.map((browser) => bcdSince(compatPath, browser.bcd)),
}));

// Standard pseudo-classes and pseudo-elements by name (as MDN names their pages), and the forms of
// :nth-child() and :nth-last-child() with "of S", from when each browser supports them. A selector
// list with one that some target lacks is split so that the others still apply there.
const pseudoRows = Object.entries(bcd.css.selectors).flatMap(([key, node]) => {
  const page = (node.__compat.mdn_url || '').match(/\/:{1,2}([-a-z]+)$/);
  if (!page || page[1].startsWith('-')) return [];
  const rows = [{ name: page[1], since: browsers.map((b) => bcdSince(`css.selectors.${key}`, b.bcd)) }];
  if (node.of_syntax) {
    rows.push({ name: `${page[1]}(of)`, since: browsers.map((b) => bcdSince(`css.selectors.${key}.of_syntax`, b.bcd)) });
  }
  return rows;
}).sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
const versionText = (v) => (v === kNever ? 'kNeverSupported' : hex(v));

const prefixEnum = { webkit: 'Webkit', moz: 'Moz', ms: 'Ms', o: 'O' };
const provenance = `caniuse-lite ${require('caniuse-lite-2025/package.json').version} and ` +
  `@mdn/browser-compat-data ${bcd.__meta.version}`;
const header = `// Generated by tools/gen-compat-data.js from ${provenance}; do not edit.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "lib/css/targets.h"

namespace vantle::css {

enum class VendorPrefix : std::uint8_t { Webkit = 1, Moz = 2, Ms = 4, O = 8 };

// Features that some browsers support only with a vendor prefix.
enum class PrefixFeature : std::uint8_t {
${Object.keys(prefixed).map((n) => `  ${n},`).join('\n')}
};

// Syntax the printer lowers for browsers that lack it.
enum class LoweredFeature : std::uint8_t {
${Object.keys(lowered).map((n) => `  ${n},`).join('\n')}
};

inline constexpr PackedVersion kNeverSupported = 0xFFFFFFFF;

// The versions [from, until) of one browser in which a feature needs one prefix.
struct PrefixSpan {
  PrefixFeature feature;
  Browser browser;
  VendorPrefix prefix;
  PackedVersion from;
  PackedVersion until;
};

std::span<const PrefixSpan> prefix_spans();

// The first version of each browser (in BrowserTargets order) that supports a lowered feature.
std::span<const PackedVersion, kBrowserCount> supported_since(LoweredFeature feature);

// A standard pseudo-class or pseudo-element ("nth-child(of)" for :nth-child() with a selector list)
// and the first version of each browser that supports it.
struct PseudoSupport {
  std::string_view name;
  PackedVersion since[kBrowserCount];
};

// Every known one, sorted by name.
std::span<const PseudoSupport> pseudo_support();

}  // namespace vantle::css
`;
const source = `// Generated by tools/gen-compat-data.js from ${provenance}; do not edit.
#include "lib/css/compat_data.h"

namespace vantle::css {

namespace {

using B = Browser;
using F = PrefixFeature;
using P = VendorPrefix;

constexpr PrefixSpan kPrefixSpans[] = {
${prefixRows
  .map((s) => `    {F::${s.feature}, B::${s.browser}, P::${prefixEnum[s.prefix]}, ${hex(s.from)}, ${s.until === kNever ? 'kNeverSupported' : hex(s.until)}},`)
  .join('\n')}
};

constexpr PackedVersion kSupportedSince[][kBrowserCount] = {
${supportRows.map((r) => `    {${r.since.map(versionText).join(', ')}},  // ${r.name}`).join('\n')}
};

constexpr PseudoSupport kPseudoSupport[] = {
${pseudoRows.map((r) => `    {"${r.name}", {${r.since.map(versionText).join(', ')}}},`).join('\n')}
};

}  // namespace

std::span<const PrefixSpan> prefix_spans() { return kPrefixSpans; }

std::span<const PackedVersion, kBrowserCount> supported_since(LoweredFeature feature) {
  return kSupportedSince[static_cast<std::size_t>(feature)];
}

std::span<const PseudoSupport> pseudo_support() { return kPseudoSupport; }

}  // namespace vantle::css
`;
fs.writeFileSync(path.join(root, 'lib/css/compat_data.h'), header);
fs.writeFileSync(path.join(root, 'lib/css/compat_data.cpp'), source);
console.log(`wrote ${prefixRows.length} prefix spans, ${supportRows.length} support rows and ${pseudoRows.length} pseudo rows (${provenance})`);
