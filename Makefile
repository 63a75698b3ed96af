# The two entry points: `make run` builds and starts the game, `make test` builds and runs every test.
# Both install what they need first (scripts/setup.sh). Generator, build type and flags come from
# CMakePresets.json (preset `default`, build folder build/), as for scripts/test.sh.
.PHONY: run test setup build

setup:
	@scripts/setup.sh

build: setup
	@cmake --preset default >/dev/null
	@cmake --build --preset default --target nebulock

run: build
	@cd build && ./nebulock

test: setup
	@scripts/test.sh
