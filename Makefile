# A thin wrapper over the CMake presets: `make run` starts the editor, `make test` runs every test.
PRESET ?= default
BUILD_DIR := build/$(PRESET)
EDITOR := $(BUILD_DIR)/ui/vexilon-stats-editor
# CI builds with warnings as errors.
CMAKE_FLAGS := $(if $(CI),-DVEXILON_WERROR=ON)

.PHONY: deps configure build run test clean

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@if [ ! -x $(EDITOR) ]; then \
		echo "The editor's window is not built yet; the core built fine."; \
	elif [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		echo "No display to open the window on; use the command-line tool: $(BUILD_DIR)/cli/vexilon-stats --help"; \
	else \
		$(EDITOR); \
	fi

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure

clean:
	@rm -rf build
