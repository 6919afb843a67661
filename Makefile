# Set-up, build, run and test on Debian 12. Each target installs what is missing.
BUILD      ?= build
BUILD_SAN  ?= build-sanitize
CMAKE_GEN  := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: run test test-sanitize build bench deps package format clean

run: build
	./$(BUILD)/app/ortavel

test: build
	cd $(BUILD) && ctest --output-on-failure

test-sanitize: deps
	cmake -S . -B $(BUILD_SAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DORTAVEL_SANITIZE=ON
	cmake --build $(BUILD_SAN)
	cd $(BUILD_SAN) && ctest --output-on-failure

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)

# Speed against the toolkit's and the print system's floors; not part of test.
bench: build
	./$(BUILD)/bench/ortavel_print_bench
	./$(BUILD)/bench/ortavel_header_bench

deps:
	@sh scripts/ensure-packages

# A .deb of the program in the build folder (ortavel_<version>_<arch>.deb).
package: build
	@sh scripts/ensure-packages dpkg-dev
	cd $(BUILD) && cpack -G DEB

format:
	find app ui settings printing terms header resources bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD_SAN)
