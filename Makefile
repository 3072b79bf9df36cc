# The two entry points of the README. Both install what is missing first.
.PHONY: run test deps build-release build-test clean

deps:
	./tools/install-deps

build-release: deps
	cmake --preset release -DSCRAPBOT_TESTS=OFF -DSCRAPBOT_BENCH=OFF
	cmake --build --preset release

run: build-release
	./tools/run-game build/release/app/scrapbot

build-test: deps
	cmake --preset ci
	cmake --build --preset ci

test: build-test
	ctest --preset ci

clean:
	rm -rf build
