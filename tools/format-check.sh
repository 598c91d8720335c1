#!/usr/bin/env bash
# Fails when a C++ file of ours differs from its clang-format form.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' | grep -Ev '^(lib/(css|util)/unicode_|.*_data\.)' || true)
[ -z "$files" ] && exit 0
clang-format --dry-run --Werror $files
