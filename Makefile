# make run   installs what is missing, builds and starts the editor
# make test  installs what is missing, builds and runs every test (also under the sanitizers)
# make bench builds and runs the benchmarks

JOBS   ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)
CMAKE_FLAGS ?=

.PHONY: all deps build build-asan run test test-plain test-asan bench install clean

all: build

deps:
	@bash tools/install-deps.sh

build: deps
	@cmake -S . -B build -DKALMOR_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j$(JOBS)

build-asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKALMOR_SANITIZE=ON -DKALMOR_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-asan -j$(JOBS)

run: build
	@if [ -x build/app/kalmor ]; then exec build/app/kalmor; \
	else echo "Built. The editor program itself is not part of this build yet."; fi

test: test-plain test-asan

test-plain: build
	cd build && ctest --output-on-failure -j$(JOBS)

test-asan: build-asan
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp ctest --output-on-failure -j$(JOBS)

bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKALMOR_BENCH=ON -DKALMOR_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-bench -j$(JOBS)
	@set -e; found=0; for b in build-bench/bench/bench_*; do [ -x "$$b" ] || continue; found=1; echo "== $$b"; "$$b"; done; [ $$found = 1 ] || echo "No benchmarks yet."

install: build
	cmake --install build

clean:
	rm -rf build build-asan build-bench
