# Entry points over the CMake presets. Each target first installs whatever
# Debian packages are missing (tools/install-deps).

JOBS ?= $(shell nproc)
PORT ?= /dev/ttyUSB0
BAUD ?= 38400
XTAL_KHZ ?= 12000
RUN_ARGS ?=

FIRMWARE_DIR := build/firmware
HOST_DIR := build/host

.PHONY: all deps firmware sim simulator run test flash clean

all: firmware sim

deps:
	@tools/install-deps

firmware: deps
	cmake --preset firmware >/dev/null
	cmake --build $(FIRMWARE_DIR) -j $(JOBS)

sim: deps
	cmake --preset host >/dev/null
	cmake --build $(HOST_DIR) -j $(JOBS)

# The program alone, without the tests: what `make run` needs.
simulator: deps
	cmake --preset host >/dev/null
	cmake --build $(HOST_DIR) -j $(JOBS) --target lpc2148-sim

# In a terminal the board's view comes up (q quits); otherwise the run is
# headless, 10 s of virtual time unless RUN_ARGS says otherwise.
run: firmware simulator
	$(HOST_DIR)/sim/lpc2148-sim $(RUN_ARGS) $(FIRMWARE_DIR)/program.elf

test: firmware sim
	ctest --preset host -j $(JOBS)

# In-system programming over the boot loader's serial port: hold P0.14 low
# at reset, or let lpc21isp drive DTR/RTS with -control.
flash: firmware
	@tools/install-deps lpc21isp
	lpc21isp -control $(FIRMWARE_DIR)/program.hex $(PORT) $(BAUD) $(XTAL_KHZ)

clean:
	rm -rf build
