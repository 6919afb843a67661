# Set-up, build, run and test on Debian 12. Each target installs what is missing.
BUILD      ?= build
BUILD_SAN  ?= build-sanitize
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZERS    := term_lines saved_settings
CMAKE_GEN  := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: run test test-sanitize fuzz build bench deps package format clean

run: build
	./$(BUILD)/app/ortavel

test: build
	cd $(BUILD) && ctest --output-on-failure

test-sanitize: deps
	cmake -S . -B $(BUILD_SAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DORTAVEL_SANITIZE=ON
	cmake --build $(BUILD_SAN)
	cd $(BUILD_SAN) && ctest --output-on-failure

# libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, built with
# clang: FUZZ_SECONDS for each target, one after the other, growing the corpus
# in $(BUILD_FUZZ)/corpus from the seeds in fuzz/corpus. An input that breaks a
# rule, crashes or hangs is kept in $(BUILD_FUZZ)/crashes and fails the run.
# Quick inputs are mutated more: a term read with a huge stored count takes
# seconds here. Not part of test.
fuzz:
	@sh scripts/ensure-packages clang libclang-rt-14-dev
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DORTAVEL_FUZZ=ON
	cmake --build $(BUILD_FUZZ) --target ortavel_fuzzers
	@for t in $(FUZZERS); do \
	    mkdir -p $(BUILD_FUZZ)/corpus/$$t $(BUILD_FUZZ)/crashes || exit 1; \
	    echo "== $$t, $(FUZZ_SECONDS) s"; \
	    ./$(BUILD_FUZZ)/fuzz/ortavel_fuzz_$$t $(BUILD_FUZZ)/corpus/$$t fuzz/corpus/$$t \
	        -max_total_time=$(FUZZ_SECONDS) -timeout=60 -entropic_scale_per_exec_time=1 \
	        -print_final_stats=1 \
	        -artifact_prefix=$(BUILD_FUZZ)/crashes/$$t- || exit 1; \
	done

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)

# Speed and memory against the toolkit's and the print system's floors; not
# part of test. Prints one table and writes it to bench/results.md. The
# start-up bench runs an X server of its own and watches it over xcb, so those
# packages are installed before the build.
bench: EXTRA_PACKAGES = xvfb libxcb1-dev
bench: build
	cmake --build $(BUILD) --target ortavel_benches
	sh bench/run $(BUILD)

deps:
	@sh scripts/ensure-packages $(EXTRA_PACKAGES)

# A .deb of the program in the build folder (ortavel_<version>_<arch>.deb),
# checked by packaging/check-deb: lintian's errors and warnings fail it, and so
# does a changelog without the version's entry. The suite runs the same check
# (packaging/tests), so scripts/ensure-packages installs lintian and dpkg-dev
# with the rest.
package: build
	rm -f $(BUILD)/ortavel_*.deb
	cd $(BUILD) && cpack -G DEB
	sh packaging/check-deb $(BUILD)/ortavel_*.deb

format:
	find app frame widgets settings office printing sheets signing terms header books desks resources bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_FUZZ)
