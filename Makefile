# The two entry points: `make run` builds and starts the game, `make test` builds and runs every test.
# Both install what they need first (scripts/setup.sh).
.PHONY: run test setup build

BUILD_DIR ?= build

setup:
	@scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_DIR) --target nebulock

run: build
	@cd $(BUILD_DIR) && ./nebulock

test: setup
	@scripts/test.sh
