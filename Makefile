# SPDX-License-Identifier: BSD-2-Clause
# Shortcuts over CMake: every developer command, one rule each (HACKING.md
# has the table of what each does).  Every build folder is build/PRESET,
# configured by `cmake --preset PRESET` from CMakePresets.json, the one list
# of builds.  A target whose tools are missing names the Debian packages to
# install.

# Where ninja is installed, new build folders use it; a folder keeps the
# generator it was first configured with.
export CMAKE_GENERATOR ?= $(if $(shell command -v ninja),Ninja,Unix Makefiles)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

# The cross targets: the presets that inherit from "cross".
CROSS_TARGETS := $(shell python3 tools/presets.py cross)

# Configures, builds and tests build/$(1) from preset $(1), then says why
# each skipped test was skipped.
define build_and_test
	cmake --preset $(1)
	cmake --build build/$(1) --parallel $(JOBS)
	ctest --test-dir build/$(1) --output-on-failure --parallel $(JOBS)
	@python3 tools/skip_reasons.py build/$(1)
endef

# Fails, naming the packages to install, when those of purpose $(1) are missing.
need = @.ci/install --check $(1)

# Installs the npm packages of the lockfile in folder $(1) into folder $(2),
# unless $(2) holds that very lockfile already.
define npm_ci
	cmp -s $(1)/package-lock.json $(2)/package-lock.json || { \
	  mkdir -p $(2) && cp $(1)/package.json $(1)/package-lock.json $(2)/ && \
	  npm ci --no-audit --no-fund --prefix $(2) || { rm -f $(2)/package-lock.json; exit 1; }; }
endef

.PHONY: play build test $(addprefix test-,$(CROSS_TARGETS)) test-clang test-debian-flags hardening \
	web serve test-web test-engines test-orca \
	format lint asan fuzz memcheck coverage bench bench-web dist ship reproduce clean

# The game, Release, in build/release.
build:
	cmake --preset release
	cmake --build build/release --parallel $(JOBS)

# Builds the game and starts it.
play: build
	./build/release/igra

# Builds everything and runs every test.
test:
	$(call build_and_test,test)

# The same for each cross target, under the emulator its toolchain file
# names, with the packages of the purpose of its name in .ci/install;
# PREPARE_<target> is a command to run first.
$(addprefix test-,$(CROSS_TARGETS)): test-%:
	$(call need,$*)
	$(PREPARE_$*)
	$(call build_and_test,$*)

# Wine makes its prefix on first use and says so on standard error: make it,
# and wait until wine has finished setting it up, before any test watches
# standard error.  WINEDEBUG=-all keeps wine's own diagnostics off it.
test-windows: export WINEDEBUG = -all
PREPARE_windows = wineboot --init >/dev/null 2>&1 && wineserver --wait

# The page: the game built for WASI (in build/wasm-async), made able to wait
# in its reads (Asyncify around fd_read) and stripped of debug sections,
# beside the page's own files and its icon as PNG; the page's words are
# written into its HTML and its manifests, and so is what the game writes
# before its first read (the prompt shows before the game has loaded);
# then the service worker is given
# the list of the files to keep offline and their version.  The folder is
# made afresh, so that it holds this build's files and no others.
WEB_PORT ?= 8000
web:
	$(call need,wasm)
	cmake --preset wasm-async
	cmake --build build/wasm-async --parallel $(JOBS)
	rm -rf build/web
	mkdir -p build/web
	wasm-opt build/wasm-async/igra.wasm --asyncify \
	  --pass-arg=asyncify-imports@wasi_snapshot_preview1.fd_read --strip-debug -O2 -o build/web/igra.wasm
	cp web/page/* web/wasi.mjs build/web/
	node web/build_words.mjs build/web
	node web/build_prompt.mjs build/web
	rsvg-convert --width 192 --height 192 --output build/web/icon-192.png web/page/icon.svg
	rsvg-convert --width 512 --height 512 --output build/web/icon-512.png web/page/icon.svg
	python3 web/build_offline.py build/web

# Serves the page on http://127.0.0.1:WEB_PORT/.
serve: web
	python3 web/serve.py --port $(WEB_PORT) build/web

# The page's cases (web/test/*_test.mjs) in the engine $(1) of
# web/test/engines.mjs, on an X display of its own (xvfb-run) for the
# browsers that need one.  The native game plays the saved answers.
define page_cases
	xvfb-run -a -s "-screen 0 1280x1024x24" node web/test/page_test.mjs --engine $(1) build/web
	xvfb-run -a -s "-screen 0 1280x1024x24" node web/test/access_test.mjs --engine $(1) build/web
	xvfb-run -a -s "-screen 0 1280x1024x24" node web/test/offline_test.mjs --engine $(1) build/web
endef

# The page's modules that need no browser, its waiting reads and the stacks
# they need, under Node, then the page's cases in headless Chromium
# (Debian's chromium).  What the browser tests use (the drivers, axe-core,
# the virtual screen reader) goes into build/web-tests, at the versions of
# web/test/package-lock.json.
test-web: web build
	$(call need,web)
	$(call npm_ci,web/test,build/web-tests)
	node --test web/test/kept_game_test.mjs web/test/words_test.mjs web/test/sums_test.mjs web/test/run_test.mjs
	node web/test/async_host_test.mjs build/web/igra.wasm
	node web/test/stack_test.mjs build/web/igra.wasm
	node web/test/page_test.mjs build/web
	node web/test/access_test.mjs build/web
	node web/test/offline_test.mjs build/web

# The same cases in the two other engines, where their drivers can: Firefox
# ESR (Debian's firefox-esr, over WebDriver BiDi) and WebKitGTK (Debian's
# webkit2gtk-driver and its MiniBrowser); engines.mjs says what each skips.
test-engines: web build
	$(call need,engines)
	$(call npm_ci,web/test,build/web-tests)
	$(call page_cases,firefox)
	$(call page_cases,webkit)

# The page heard through a real screen reader: Orca, from Debian, with a new
# user's settings, on a desktop of its own (web/test/orca/desktop.mjs: Xvfb,
# D-Bus, the accessibility bus, a private speech-dispatcher whose voice
# writes what it says to a log), in Chromium and in Firefox ESR, keys
# pressed as X key events.
test-orca: web
	$(call need,orca)
	$(call npm_ci,web/test,build/web-tests)
	node web/test/orca_test.mjs --engine chromium build/web
	node web/test/orca_test.mjs --engine firefox build/web

# The whole suite built by Clang, Release.
test-clang:
	$(call need,clang)
	$(call build_and_test,clang)

# The whole suite built as a Debian package is: with Debian's compiler and
# linker flags, every hardening feature on, given as CXXFLAGS (with CPPFLAGS,
# as debhelper gives them to CMake) and LDFLAGS, with no build type of
# CMake's.  A build folder keeps the flags it was first configured with.
debian_flags = $(shell DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get $(1) 2>/dev/null)
test-debian-flags: export CXXFLAGS = $(call debian_flags,CXXFLAGS) $(call debian_flags,CPPFLAGS)
test-debian-flags: export LDFLAGS = $(call debian_flags,LDFLAGS)
test-debian-flags:
	$(call need,debian-flags)
	@echo "CXXFLAGS=$$CXXFLAGS"; echo "LDFLAGS=$$LDFLAGS"
	$(call build_and_test,debian-flags)

# Debian's hardening-check on the game linked dynamically (it reads the
# dynamic symbols, which a static game has none of).  Two of its checks
# cannot pass on Debian 12 and are not required:
# - fortified functions: it wants at least one __*_chk call, and the game
#   has none to make: each of its read, memcpy and poll calls either has a
#   size the compiler proves safe or a buffer whose size it cannot know,
#   the false alarm that hardening-check's manual describes;
# - control-flow protection: Debian 12's C library start files (Scrt1.o,
#   crti.o, crtn.o) carry no CET marks, so the linker marks no program,
#   however its own code is compiled (/usr/bin/ls fails this check too).
# tests/hardening_test.py reads RELRO and bind-now from the game's own ELF
# file, static or dynamic, in the suite of every Linux target.
hardening:
	$(call need,hardening)
	cmake --preset hardening >/dev/null
	cmake --build build/hardening --parallel $(JOBS)
	hardening-check --nofortify --nocfprotection build/hardening/igra

# Applies the one format to every C++ file.
format:
	$(call need,lint)
	tools/lint.sh --format

# Checks the code of every language: the C++ (format, clang-tidy, cppcheck),
# the Python (flake8, mypy), the shell scripts (shellcheck) and the
# JavaScript (ESLint, TypeScript's checker: the versions of
# tools/lint-js/package-lock.json, installed into build/lint-js; the
# browser tests' drivers, whose types it reads, into build/web-tests).
lint:
	$(call need,lint)
	$(call npm_ci,tools/lint-js,build/lint-js)
	$(call npm_ci,web/test,build/web-tests)
	cmake --preset lint >/dev/null
	cmake --build build/lint --parallel $(JOBS) >/dev/null
	tools/lint.sh build/lint

# The whole suite on a build with ASan and UBSan.
asan:
	$(call need,asan)
	$(call build_and_test,asan)

# Each fuzzer for FUZZ_SECONDS, then the lines of src/ its corpus reaches.
fuzz:
	$(call need,fuzz)
	fuzz/run.sh $(FUZZ_SECONDS)
	fuzz/coverage.sh

# A won and a stopped game under valgrind's memcheck; valgrind needs the
# dynamically linked game to see its heap.
memcheck:
	$(call need,memcheck)
	cmake --preset memcheck >/dev/null
	cmake --build build/memcheck --parallel $(JOBS)
	tests/valgrind.sh build/memcheck/igra

# Line and branch coverage of src/ by the whole suite; gcov data is written
# at the exit, which the game reaches through exit().
coverage:
	$(call need,coverage)
	$(call build_and_test,coverage)
	gcovr --root . --object-directory build/coverage --exclude-directories 'build/coverage/CMakeFiles/[0-9]' \
	  --filter 'src/' --exclude '.*_test\.cc$$' --exclude 'src/testing/' \
	  --exclude-throw-branches --exclude-unreachable-branches --print-summary

# The benchmarks, recorded in bench/RESULTS.md.
bench:
	$(call need,bench)
	python3 bench/run.py --write

# The page's figures (loads, resuming, a 100 MB file, an 8 MB name), in bench/RESULTS-web.md.
bench-web: test-web
	node bench/web_page.mjs --write build/web

# The release files, reproducible, in build/dist.
dist:
	$(call need,dist)
	tools/dist.sh

# The checks of the release files (made first unless build/dist holds those
# of this very source): the manual page, the installation of build/release,
# lintian, and the packaged game against every transcript.
ship: build
	$(call need,ship)
	.ci/ship

# A second copy of the release files, made in another folder at another time,
# compared byte for byte with build/dist (made first if it is not current).
reproduce:
	$(call need,reproduce)
	.ci/reproduce

# Removes the build folders.

clean:
	rm -rf build
