# An image of the start-up code linked with a module that brings its own
# exception handlers, to show which vector slots a module can take over.
find_program(ARM_GCC arm-none-eabi-gcc REQUIRED)

set(startup_image ${CMAKE_CURRENT_BINARY_DIR}/startup_images/own_handlers.elf)
add_custom_command(
    OUTPUT ${startup_image}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/startup_images
    COMMAND ${ARM_GCC} -mcpu=arm7tdmi-s -marm -nostdlib -nostartfiles -T ${CMAKE_SOURCE_DIR}/lpc2148.ld
            ${CMAKE_SOURCE_DIR}/src/crt.S ${CMAKE_CURRENT_SOURCE_DIR}/startup/images/own_handlers.S
            -o ${startup_image}
    DEPENDS ${CMAKE_SOURCE_DIR}/src/crt.S ${CMAKE_SOURCE_DIR}/lpc2148.ld
            ${CMAKE_CURRENT_SOURCE_DIR}/startup/images/own_handlers.S
    COMMENT "Linking the start-up code with a module of its own handlers")
add_custom_target(startup_test_images DEPENDS ${startup_image})
add_dependencies(startup_tests startup_test_images)
target_compile_definitions(startup_tests PRIVATE OWN_HANDLERS_ELF="${startup_image}")
