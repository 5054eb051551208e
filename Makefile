# The two commands of the project:
#   make run   builds and starts `zarn`
#   make test  builds with sanitizers and runs every test
.PHONY: deps run test service clean

JOBS ?= $(shell nproc)

deps:
	@scripts/install-deps

run: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release --target zarn -j $(JOBS)
	@build/release/app/zarn $(ARGS)

test: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@ctest --preset dev -j $(JOBS)

clean:
	rm -rf build
