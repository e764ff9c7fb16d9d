# make run: set up, build and start Vellory.  make test: set up, build and run every test
# but the long self-check entries (label selftest-long: ctest -L selftest-long runs them).
# make sanitize: the whole suite built with the address, leak and undefined-behaviour checkers.
# make install: builds the app and installs it under PREFIX (~/.local unless told, no root
# needed) with its resources, launcher entry and icon.  make uninstall: removes exactly that.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_BUILD_TYPE ?= RelWithDebInfo
# CI builds from combined sources (fast cold builds), and its test programs, judge tools and
# benchmarks at -Og; day-to-day builds compile file by file, all at the build type's level.
UNITY ?= $(if $(CI),ON,OFF)
QUICK_TESTS ?= $(if $(CI),ON,OFF)
SANITIZE_BUILD ?= build-sanitize
PREFIX ?= $(HOME)/.local
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE ?= 5G

.PHONY: setup configure build run test bench clean sanitize install uninstall

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(CMAKE_BUILD_TYPE) -DVELLORY_UNITY=$(UNITY) -DVELLORY_QUICK_TESTS=$(QUICK_TESTS) -DVELLORY_ASSERTS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/vellory

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900 -LE selftest-long

# Its own build folder; any sanitizer finding or leak fails the test that shows it.
sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORY_SANITIZE=ON -DVELLORY_ASSERTS=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && \
	  ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 1800

# Only the app and its resources are built for it.
install: configure
	@cmake --build $(BUILD) -j $(JOBS) --target vellory
	@cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@cmake -DPREFIX="$(PREFIX)" -P cmake/uninstall.cmake

bench: build
	@for b in $(BUILD)/bin/*_bench; do echo "== $$b"; $$b --benchmark_min_time=0.5; done

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
