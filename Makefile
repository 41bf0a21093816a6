# The two commands users need: `make run` and `make test`. Each first checks
# what it needs from the system and installs what is missing
# (tools/needs.sh; LINKCTL_NO_INSTALL=1 only names it).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
NEEDS = tools/needs.sh

.PHONY: all build configure run test bench clean

all: build

# Made only by a configure that succeeded: one that failed, leaving its
# cache behind, runs again at the next make.
$(BUILD)/configured:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	@touch $@

configure:
	@$(NEEDS) run
	@$(MAKE) --no-print-directory $(BUILD)/configured

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run:
	@$(NEEDS) run
	@$(MAKE) --no-print-directory $(BUILD)/configured
	cmake --build $(BUILD) -j $(JOBS) --target demo linkctl_forms linkform
	$(BUILD)/ein-test

# A tree configured before Google Test was there has no tests: configured
# again once it is.
test:
	@$(NEEDS) test
	@$(MAKE) --no-print-directory $(BUILD)/configured
	@[ -f $(BUILD)/tests/CTestTestfile.cmake ] || cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

bench:
	@$(NEEDS) bench
	@$(MAKE) --no-print-directory $(BUILD)/configured
	@[ -d $(BUILD)/bench ] || cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)

.PHONY: lint pictures package-check docs

# Formatting, clang-tidy and the layering rules, in one step.
lint:
	@$(NEEDS) lint
	@$(MAKE) --no-print-directory configure
	tools/lint.sh $(BUILD)

# The API reference and the guide, by Doxygen, into $(BUILD)/docs/html.
docs:
	@$(NEEDS) docs
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) --target docs

# The README's pictures (docs/img), rendered from headless runs of the demo.
pictures: configure
	cmake --build $(BUILD) -j $(JOBS) --target pictures

# Installs into a temporary prefix, then builds and runs the example against it.
package-check: build
	examples/check_package.sh $(BUILD)

.PHONY: test-sanitize fuzz valgrind

# Robustness. The whole suite again in a second tree built with
# AddressSanitizer and UndefinedBehaviorSanitizer: any finding or leak fails.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

$(SANITIZE_BUILD)/configured:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINKCTL_SANITIZE=ON
	@touch $@

test-sanitize:
	@$(NEEDS) test
	@$(MAKE) --no-print-directory $(SANITIZE_BUILD)/configured
	$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(SANITIZE_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# The fuzz targets (clang's libFuzzer), side by side for FUZZ_SECONDS.
FUZZ_SECONDS ?= 600
fuzz:
	fuzz/run.sh $(FUZZ_SECONDS)

# The headless end-to-end tests under valgrind's memcheck.
valgrind: build
	tools/valgrind.sh $(BUILD)

.PHONY: web serve-web test-web bench-web web-example web-picture

# The demo in a browser: build/web/ holds ein-test.wasm and ein-test.js, the
# page (index.html) and the terminal emulator's files, and is served as it
# is. Built with emscripten in a tree of its own; its optimiser needs
# Debian's Node modules (acorn) on NODE_PATH, and Node 20 runs its output
# only without the experimental fetch.
WEB_TREE ?= $(BUILD)/web-tree
WEB_DIR ?= $(abspath $(BUILD))/web
WEB_NODE_PATH ?= $(shell dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn$$' | xargs -r dirname)
WEB_ENV = NODE_PATH=$(or $(WEB_NODE_PATH),/usr/share/nodejs) NODE_OPTIONS=--no-experimental-fetch
WEB_CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release
WEB_PORT ?= 8000

web/node_modules/.package-lock.json: web/package.json web/package-lock.json
	cd web && npm ci --no-audit --no-fund
	@touch $@

$(WEB_TREE)/configured: | web/node_modules/.package-lock.json
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_TREE) $(WEB_CMAKE_FLAGS) -DLINKCTL_WEB_DIR=$(WEB_DIR)
	@touch $@

web:
	@$(NEEDS) web
	@$(MAKE) --no-print-directory web/node_modules/.package-lock.json $(WEB_TREE)/configured
	$(WEB_ENV) cmake --build $(WEB_TREE) -j $(JOBS)
	@echo "the page is in $(WEB_DIR)/index.html: make serve-web serves it"

# Serves build/web/ on 127.0.0.1 and prints the address; Ctrl-C ends it.
serve-web: web
	python3 web/serve.py --dir $(WEB_DIR) --port $(WEB_PORT)

# The outside example for the browser: the web build installed into a
# prefix, the example built against that package, its page in
# build/web-example/.
WEB_PREFIX ?= $(abspath $(BUILD))/web-prefix
WEB_EXAMPLE_TREE ?= $(BUILD)/web-example-tree
WEB_EXAMPLE_DIR ?= $(abspath $(WEB_EXAMPLE_TREE))/web
web-example: web
	rm -rf $(WEB_PREFIX)
	cmake --install $(WEB_TREE) --prefix $(WEB_PREFIX) >/dev/null
	$(WEB_ENV) emcmake cmake -S examples -B $(WEB_EXAMPLE_TREE) -DCMAKE_BUILD_TYPE=Release \
	  -Dlinkctl_DIR=$(WEB_PREFIX)/lib/cmake/linkctl
	$(WEB_ENV) cmake --build $(WEB_EXAMPLE_TREE) -j $(JOBS)

# The browser tests: the demo's page and the example's, in Debian's Chromium
# driven by Playwright (CHROMIUM names another browser).
test-web: web web-example
	cd web && LINKCTL_WEB_DIR=$(WEB_DIR) LINKCTL_WEB_EXAMPLE_DIR=$(abspath $(WEB_EXAMPLE_TREE)) \
	  node --test --test-concurrency=1 tests/demo.test.mjs tests/example.test.mjs

# The page's figures: sizes, load to desktop, key to screen (docs/performance.md).
bench-web: web
	cd web && LINKCTL_WEB_DIR=$(WEB_DIR) node bench/figures.mjs

# The README's picture of the page (docs/img/web-dialog.png), taken by the
# browser test of the dialog.
web-picture: web
	cd web && LINKCTL_WEB_DIR=$(WEB_DIR) LINKCTL_WEB_SHOTS=$(abspath docs/img) \
	  node --test --test-name-pattern='radio button' tests/demo.test.mjs
