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

.PHONY: lint pictures package-check

# Formatting, clang-tidy and the layering rules, in one step.
lint: $(BUILD)/CMakeCache.txt
	tools/lint.sh $(BUILD)

# The README's pictures (docs/img), rendered from headless runs of the demo.
pictures: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target pictures

# Installs into a temporary prefix, then builds and runs the example against it.
package-check: build
	examples/check_package.sh $(BUILD)
