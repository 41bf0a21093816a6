# The two commands users need: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all build run test bench clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target demo
	./$(BUILD)/ein-test

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)

.PHONY: lint pictures package-check docs

# Formatting, clang-tidy and the layering rules, in one step.
lint: $(BUILD)/CMakeCache.txt
	tools/lint.sh $(BUILD)

# The API reference and the guide, by Doxygen, into $(BUILD)/docs/html.
docs: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target docs

# The README's pictures (docs/img), rendered from headless runs of the demo.
pictures: $(BUILD)/CMakeCache.txt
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

$(SANITIZE_BUILD)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINKCTL_SANITIZE=ON

test-sanitize: $(SANITIZE_BUILD)/CMakeCache.txt
	$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(SANITIZE_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# The fuzz targets (clang's libFuzzer), side by side for FUZZ_SECONDS.
FUZZ_SECONDS ?= 600
fuzz:
	fuzz/run.sh $(FUZZ_SECONDS)

# The headless end-to-end tests under valgrind's memcheck.
valgrind: build
	tools/valgrind.sh $(BUILD)
