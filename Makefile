# The two commands of the project:
#   make run   serves zarn-service in the foreground (until the application launches)
#   make test  builds with sanitizers and runs every test, then each fuzz target for a few seconds
# and two longer checks:
#   make fuzz  runs each fuzz target for FUZZ_SECONDS (60) and prints the executions of each
#   make tsan  builds with clang's ThreadSanitizer and runs every test under it
.PHONY: deps run test fuzz-build fuzz tsan service clean

JOBS ?= $(shell nproc)

deps:
	@scripts/install-deps

# Until the application launches, `make run` serves the local fake of the web API in the
# foreground (Ctrl-C ends it) and prints its address.
SERVICE_PORT ?= 8765

run: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release --target zarn-service -j $(JOBS)
	@build/release/service/zarn-service --port $(SERVICE_PORT) --fixtures service/fixtures $(ARGS)

test: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@ctest --preset dev -j $(JOBS)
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
	@ctest --preset tsan -j $(JOBS)

clean:
	rm -rf build
