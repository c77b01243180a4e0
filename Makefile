# SPDX-License-Identifier: BSD-2-Clause
# Shortcuts over CMake: every developer command.
#   make play           build the game (Release) and start it
#   make test           build everything and run every test
#   make test-aarch64   the same for Linux on ARM64, run under qemu-aarch64
#   make test-i686      the same for 32-bit Linux on x86, run under qemu-i386
#   make test-s390x     the same for big-endian Linux on IBM Z, under qemu-s390x
#   make test-windows   the same for Windows x64, run under wine
#   make test-wasm      the same for WebAssembly (wasm32-wasi), run under Node
#                       with the project's own host (web/node-run.mjs)
#   make test-clang     the same built by Clang (Release)
#   make web            the page that plays the game in a browser, in build/web
#   make serve          serves build/web on http://127.0.0.1:8000/
#   make test-web       its waiting reads under Node, then the page in headless Chromium
#   make format         apply the one format to every C++ file
#   make lint           check the format, clang-tidy and cppcheck
#   make asan           the whole suite on a build with ASan and UBSan
#   make fuzz           each fuzzer for FUZZ_SECONDS (60)
#   make memcheck       a won and a stopped game under valgrind's memcheck
#   make coverage       line and branch coverage of src/ by the whole suite
#   make bench          the benchmarks, recorded in bench/RESULTS.md
#   make bench-web      the page's figures: loads, resuming, big files and names
#   make dist           the release files, reproducible, in build/dist
#   make clean          remove the build folders
# A target whose tools are missing names the Debian packages to install.

CMAKE_GENERATOR ?= $(if $(shell command -v ninja),Ninja,Unix Makefiles)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

# The generator option for build folder $(1): a folder keeps the generator it
# was first configured with, so installing or removing ninja later changes
# nothing for it.
generator = $(if $(wildcard $(1)/CMakeCache.txt),,-G "$(CMAKE_GENERATOR)")

# Configures, builds and tests one build folder, then says why each skipped
# test was skipped: $(1) folder, $(2) options.
define build_and_test
	cmake -S . -B $(1) $(call generator,$(1)) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(2)
	cmake --build $(1) --parallel $(JOBS)
	ctest --test-dir $(1) --output-on-failure --parallel $(JOBS)
	@python3 tools/skip_reasons.py $(1)
endef

# Fails, naming the packages to install, when those of purpose $(1) are missing.
need = @.ci/install --check $(1)

.PHONY: play build test test-aarch64 test-i686 test-s390x test-windows test-wasm test-clang \
	web serve test-web format lint asan fuzz memcheck coverage bench bench-web dist clean

build:
	cmake -S . -B build/release $(call generator,build/release) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build build/release --parallel $(JOBS)

play: build
	./build/release/igra

test:
	$(call build_and_test,build/test,)

test-aarch64:
	$(call need,aarch64)
	$(call build_and_test,build/aarch64,-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake)

test-i686:
	$(call need,i686)
	$(call build_and_test,build/i686,-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-linux-gnu.cmake)

test-s390x:
	$(call need,s390x)
	$(call build_and_test,build/s390x,-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x-linux-gnu.cmake)

# WINEDEBUG=-all keeps wine's own diagnostics off standard error.
test-windows: export WINEDEBUG = -all
test-windows:
	$(call need,windows)
	$(call build_and_test,build/windows,-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake)

test-wasm:
	$(call need,wasm)
	$(call build_and_test,build/wasm,-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/wasm32-wasi.cmake)

# The page: the game built for WASI (in build/wasm-async), made able to wait
# in its reads (Asyncify around fd_read) and stripped of debug sections,
# beside the page's own files and its icon as PNG; then the service worker
# is given the list of the files to keep offline and their version.  The
# folder is made afresh, so that it holds this build's files and no others.
WEB_PORT ?= 8000
web:
	$(call need,wasm)
	cmake -S . -B build/wasm-async $(call generator,build/wasm-async) -DCMAKE_BUILD_TYPE=Release \
	  -DBUILD_TESTING=OFF -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/wasm32-wasi.cmake
	cmake --build build/wasm-async --parallel $(JOBS)
	rm -rf build/web
	mkdir -p build/web
	wasm-opt build/wasm-async/igra.wasm --asyncify \
	  --pass-arg=asyncify-imports@wasi_snapshot_preview1.fd_read --strip-debug -O2 -o build/web/igra.wasm
	cp web/page/* web/wasi.mjs build/web/
	rsvg-convert --width 192 --height 192 --output build/web/icon-192.png web/page/icon.svg
	rsvg-convert --width 512 --height 512 --output build/web/icon-512.png web/page/icon.svg
	python3 web/build_offline.py build/web

serve: web
	python3 web/serve.py --port $(WEB_PORT) build/web

# What the browser tests use (playwright-core, axe-core) goes into
# build/web-tests, at the versions of web/test/package-lock.json; the
# browser is Debian's chromium.  The native game plays the saved answers.
test-web: web build
	$(call need,web)
	cmp -s web/test/package-lock.json build/web-tests/package-lock.json || { \
	  mkdir -p build/web-tests && cp web/test/package.json web/test/package-lock.json build/web-tests/ && \
	  npm ci --no-audit --no-fund --prefix build/web-tests || { rm -f build/web-tests/package-lock.json; exit 1; }; }
	node web/test/async_host_test.mjs build/web/igra.wasm
	node web/test/page_test.mjs build/web
	node web/test/offline_test.mjs build/web

test-clang:
	$(call need,clang)
	$(call build_and_test,build/clang,-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release)

format:
	$(call need,lint)
	tools/lint.sh --format

lint:
	$(call need,lint)
	cmake -S . -B build/lint $(call generator,build/lint) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
	cmake --build build/lint --parallel $(JOBS) >/dev/null
	tools/lint.sh build/lint

asan:
	$(call build_and_test,build/asan,-DIGRA_SANITIZE=ON)

fuzz:
	$(call need,fuzz)
	fuzz/run.sh $(FUZZ_SECONDS)
	fuzz/coverage.sh

# valgrind needs the dynamically linked game to see its heap.
memcheck:
	$(call need,memcheck)
	cmake -S . -B build/memcheck $(call generator,build/memcheck) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DIGRA_STATIC=OFF -DBUILD_TESTING=OFF >/dev/null
	cmake --build build/memcheck --parallel $(JOBS)
	tests/valgrind.sh build/memcheck/igra

# gcov data is written at the exit, which the game reaches through exit().
coverage:
	$(call need,coverage)
	$(call build_and_test,build/coverage,-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=--coverage \
	  -DCMAKE_EXE_LINKER_FLAGS=--coverage)
	gcovr --root . --object-directory build/coverage --exclude-directories 'build/coverage/CMakeFiles/[0-9]' \
	  --filter 'src/' --exclude '.*_test\.cc$$' --exclude 'src/testing/' \
	  --exclude-throw-branches --exclude-unreachable-branches --print-summary

bench:
	$(call need,bench)
	python3 bench/run.py --write

# The page's figures (loads, resuming, a 100 MB file, an 8 MB name), in bench/RESULTS-web.md.
bench-web: test-web
	node bench/web_page.mjs --write build/web

dist:
	$(call need,dist)
	tools/dist.sh

clean:
	rm -rf build
