# Cross toolchain for the LPC2148's ARM7TDMI-S: Debian's gcc-arm-none-eabi
# with newlib. Bare metal: nothing here can run on the build machine.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)

find_program(ARM_GCC arm-none-eabi-gcc)
if(NOT ARM_GCC)
    message(FATAL_ERROR
        "arm-none-eabi-gcc not found: install the cross toolchain with tools/install-deps "
        "(Debian packages gcc-arm-none-eabi, binutils-arm-none-eabi, libnewlib-arm-none-eabi)")
endif()
get_filename_component(ARM_TOOLCHAIN_DIR ${ARM_GCC} DIRECTORY)

set(CMAKE_C_COMPILER   ${ARM_TOOLCHAIN_DIR}/arm-none-eabi-gcc)
set(CMAKE_CXX_COMPILER ${ARM_TOOLCHAIN_DIR}/arm-none-eabi-g++)
set(CMAKE_ASM_COMPILER ${ARM_TOOLCHAIN_DIR}/arm-none-eabi-gcc)
set(CMAKE_OBJCOPY      ${ARM_TOOLCHAIN_DIR}/arm-none-eabi-objcopy CACHE FILEPATH "")
set(CMAKE_SIZE         ${ARM_TOOLCHAIN_DIR}/arm-none-eabi-size CACHE FILEPATH "")

# Compiler checks cannot link a program without the board's start-up code.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
