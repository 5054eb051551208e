# The two commands of the project:
#   make run   serves zarn-service in the background and runs the application (zarn) against it
#   make test  builds with clang and sanitizers and runs every test, builds the libraries and the app
#              again with GCC (preset gcc), then runs each fuzz target for a few seconds
# and two longer checks:
#   make fuzz  runs each fuzz target for FUZZ_SECONDS (60) and prints the executions of each
#   make tsan  builds with clang's ThreadSanitizer and runs every test under it
.PHONY: deps run test fuzz-build fuzz tsan service clean

JOBS ?= $(shell nproc)
# The sanitizer-built tests are bound by memory, not by the cores: beyond half of them they slow one
# another down (on 8 cores, 4 at a time end sooner than 8 and spend about half the CPU).
TEST_JOBS ?= $(shell echo $$(( $(JOBS) >= 4 ? $(JOBS) / 2 : $(JOBS) )))

deps:
	@scripts/install-deps

# `make run` starts zarn-service in the background, waits until it answers, runs the device shell
# `zarn` in the foreground against it (commands on standard input; APP_ARGS adds zarn's options,
# ARGS the service's) and stops the service when zarn ends. It builds only those two programs, from
# the release preset's units of sixteen files: minutes on a fresh machine, where compiling every
# file alone took most of an hour (file by file, a file that leans on a neighbour's include shows:
# make tsan compiles that way).
SERVICE_PORT ?= 8765

run: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release --target zarn-service zarn -j $(JOBS)
	@scripts/run-app build/release $(SERVICE_PORT) "$(ARGS)" "$(APP_ARGS)"

# The tests run from clang's sanitizer build; the gcc preset compiles the libraries and the app again
# with GCC, unoptimised (a compile check, quicker than the release build), so that a landing builds
# with both compilers, and compiles the benchmarks, which nothing else in make test builds. It
# compiles sixteen files to a unit: file by file it costs more than the rest of make test on a
# two-core machine.
test: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@ctest --preset dev -j $(TEST_JOBS)
	@cmake --preset gcc >/dev/null
	@cmake --build --preset gcc -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-build
	@ctest --preset fuzz -j $(JOBS)

# Only the fuzz targets and the libraries they link, built with clang.
fuzz-build: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

FUZZ_SECONDS ?= 60

fuzz: fuzz-build
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(JOBS) scripts/run-fuzzers

tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan -j $(TEST_JOBS)

clean:
	rm -rf build
