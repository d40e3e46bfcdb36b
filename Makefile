# The README's commands. Each installs what is missing first.
JOBS ?= $(shell nproc)
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: deps configure build run test bench asan clean

deps:
	@scripts/deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DFB_WERROR=ON $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ "$$SDL_VIDEODRIVER" != "offscreen" ]; then \
	  echo "make run: no display found (DISPLAY and WAYLAND_DISPLAY are unset)."; \
	  echo "  Run headless instead:  $(BUILD)/fidgetbox --headless --seconds 5 --screenshot shot.png"; \
	  echo "  or under a virtual display:  xvfb-run -a $(BUILD)/fidgetbox"; \
	  exit 1; fi
	@$(BUILD)/fidgetbox

test: build
	@cd $(BUILD) && SDL_VIDEODRIVER=$${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=$${SDL_AUDIODRIVER:-dummy} \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy $$b; done

asan:
	@scripts/deps asan
	@cmake --preset asan >/dev/null && cmake --build --preset asan -j $(JOBS) && \
	  cd build-asan && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) build-asan build-debug
