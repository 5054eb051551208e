# The two commands of the project:
#   make run   serves zarn-service in the foreground (until the application launches)
#   make test  builds with sanitizers and runs every test
.PHONY: deps run test service clean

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

clean:
	rm -rf build
