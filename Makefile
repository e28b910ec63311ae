# Entry points: `make run` builds and starts the game, `make test` builds and runs the tests.
# Both install the Debian packages they need first.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
JOBS ?= $(shell nproc)
WERROR ?= OFF
CMAKE_FLAGS ?=
# SDL2_mixer with WAV and Ogg alone and SDL2_image with PNG alone, built once into $(CODEC_LIBS) for all three
# desktop builds; the system's shared ones when that fails (scripts/build-codec-libs says so).
CODEC_LIBS ?= build-libs
CODECS = -DPAIRO_CODEC_PREFIX="$$(scripts/build-codec-libs $(CODEC_LIBS) $(JOBS))"

WEB_BUILD ?= build-web
WEB_PORT ?= 8421
# pkg-config and CMake look only at the libraries built for the browser, never the host's.
WEB_PREFIX = $(CURDIR)/$(WEB_BUILD)/libs/prefix
WEB_ENV = NODE_PATH=/usr/share/nodejs PKG_CONFIG_LIBDIR=$(WEB_PREFIX)/lib/pkgconfig EM_PKG_CONFIG_PATH=$(WEB_PREFIX)/lib/pkgconfig

.PHONY: deps configure build run test test-asan fuzz fuzz-build bench clean web web-libs serve-web test-web

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CODECS) -DPAIRO_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The game alone, not the tests and benchmarks, so the first window comes soon. Without a display it says
# so before installing or building anything; the program itself says the same.
run:
	@$(if $(filter --headless --help --version,$(ARGS)),true,\
		[ -n "$$DISPLAY$$WAYLAND_DISPLAY$$SDL_VIDEODRIVER" ] || \
		{ echo "make run: no window can be opened: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)."; \
		  echo "To run without a window: make run ARGS=--headless, or $(BUILD)/pairo --headless (see --help)."; exit 1; })
	@scripts/install-deps
	@cmake -S . -B $(BUILD) $(CODECS) -DPAIRO_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target pairo
	$(BUILD)/pairo $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(CODECS) -DPAIRO_SANITIZE=ON -DPAIRO_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		ctest --output-on-failure -j $(JOBS)

# libFuzzer harnesses (clang, -fsanitize=fuzzer,address,undefined), each run for FUZZ_SECONDS, FUZZ_JOBS
# of them at a time.
FUZZ_JOBS ?= 2
fuzz: fuzz-build
	FUZZ_JOBS=$(FUZZ_JOBS) scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CODECS) -DPAIRO_FUZZ=ON -DPAIRO_WERROR=$(WERROR) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target pairo_fuzzers

bench: build
	$(BUILD)/pairo_bench

# The browser version: the C libraries built once with emcc (cached in $(WEB_BUILD)/libs), then the game.
web-libs:
	@scripts/install-web-deps
	@scripts/build-web-libs $(WEB_BUILD) $(JOBS)

web: web-libs
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD)/cmake -DCMAKE_BUILD_TYPE=MinSizeRel \
		-DCMAKE_FIND_ROOT_PATH=$(WEB_PREFIX) >$(WEB_BUILD)/cmake.log 2>&1 || { tail -30 $(WEB_BUILD)/cmake.log; exit 1; }
	@$(WEB_ENV) cmake --build $(WEB_BUILD)/cmake -j $(JOBS)
	@ls -l $(WEB_BUILD)/index.html $(WEB_BUILD)/pairo.js $(WEB_BUILD)/pairo.wasm $(WEB_BUILD)/pairo.data
	@echo "web: program and data $$(cat $(WEB_BUILD)/pairo.wasm $(WEB_BUILD)/pairo.data | wc -c) bytes (fonts included)"

# Only the page's files, each as its brotli or gzip copy where the browser takes one (web/serve.py).
serve-web:
	@test -f $(WEB_BUILD)/site-files.txt || { echo "no web build: run make web first"; exit 1; }
	@echo "Pairo in the browser: http://127.0.0.1:$(WEB_PORT)/"
	/usr/bin/python3 web/serve.py $(WEB_BUILD) $(WEB_PORT)

# The page in Debian's chromium (headless) at two phone shapes by touch and one desktop size by mouse;
# screenshots in $(WEB_BUILD)/shots. puppeteer-core comes from the npm registry into $(WEB_BUILD)/test, at
# the versions web/test/package-lock.json fixes (installed again only when the lockfile changes).
test-web: web
	@mkdir -p $(WEB_BUILD)/test
	@cp web/test/package.json web/test/test-web.js web/test/measure-web.js web/test/page-server.js web/serve.py $(WEB_BUILD)/test/
	@cd $(WEB_BUILD)/test && { cmp -s $(CURDIR)/web/test/package-lock.json node_modules/.package-lock.json.used || \
		{ cp $(CURDIR)/web/test/package-lock.json . && npm ci --no-audit --no-fund --loglevel=error && \
		  cp package-lock.json node_modules/.package-lock.json.used; }; }
	cd $(WEB_BUILD)/test && node test-web.js .. ../shots

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(CODEC_LIBS)
