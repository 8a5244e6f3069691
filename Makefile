# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages first, then configure and build.
PRESET ?= default
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test deps build asan bench clean

deps:
	@tools/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake --preset $(PRESET) >/dev/null

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/afterhours $(ARGS)

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

asan:
	$(MAKE) test PRESET=asan

bench: build
	$(BUILD)/bench/ah_bench
	$(BUILD)/bench/bench_physics

clean:
	rm -rf build
