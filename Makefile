# Entry points over the CMake presets. Each target first installs whatever
# Debian packages are missing (tools/install-deps).

JOBS ?= $(shell nproc)
PORT ?= /dev/ttyUSB0
BAUD ?= 38400
XTAL_KHZ ?= 12000
RUN_ARGS ?=

FIRMWARE_DIR := build/firmware
HOST_DIR := build/host
ASAN_DIR := build/host-asan

.PHONY: all deps firmware sim run test test-asan soak bench flash clean

all: firmware sim

deps:
	@tools/install-deps

firmware: deps
	cmake --preset firmware >/dev/null
	cmake --build $(FIRMWARE_DIR) -j $(JOBS)

sim: deps
	cmake --preset host >/dev/null
	cmake --build $(HOST_DIR) -j $(JOBS)

run: firmware sim
	$(HOST_DIR)/sim/lpc2148-sim $(RUN_ARGS) $(FIRMWARE_DIR)/program.elf

test: firmware sim
	ctest --preset host -j $(JOBS)

# The simulator and every test again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer: any finding fails the test that made it.
test-asan: firmware
	cmake --preset host-asan >/dev/null
	cmake --build $(ASAN_DIR) -j $(JOBS)
	ctest --preset host-asan -j $(JOBS)

# The long soak: SOAK_HOURS virtual hours of random presses (24 unless
# given), every invariant watched; prints its figures.
SOAK_HOURS ?= 24
SOAK_SEED ?= 1
soak: firmware sim
	$(HOST_DIR)/tests/soak --hours $(SOAK_HOURS) --seed $(SOAK_SEED) $(FIRMWARE_DIR)/program.elf

# Speed of the simulation, footprint of the image, stack peak, and the
# wall time of the whole test suite, as a table.
bench: firmware sim
	$(HOST_DIR)/tests/bench $(FIRMWARE_DIR)/program.elf $(FIRMWARE_DIR)/program.map \
	    "ctest --preset host -j $(JOBS) >/dev/null"

# In-system programming over the boot loader's serial port: hold P0.14 low
# at reset, or let lpc21isp drive DTR/RTS with -control.
flash: firmware
	lpc21isp -control $(FIRMWARE_DIR)/program.hex $(PORT) $(BAUD) $(XTAL_KHZ)

clean:
	rm -rf build
