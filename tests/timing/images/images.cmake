# The clock set-up image of the timing tests, with the PLL fed and without
# the feed, built with Debian's arm-none-eabi toolchain.
find_program(ARM_GCC arm-none-eabi-gcc REQUIRED)

set(timing_image_dir ${CMAKE_CURRENT_BINARY_DIR}/timing_images)
set(timing_image_src ${CMAKE_CURRENT_SOURCE_DIR}/timing/images)
set(timing_arm_flags -mcpu=arm7tdmi-s -marm -nostdlib -nostartfiles -T ${CMAKE_CURRENT_SOURCE_DIR}/core/images/tiny.ld)
add_custom_command(
    OUTPUT ${timing_image_dir}/clock_setup.elf ${timing_image_dir}/clock_setup_without_feed.elf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${timing_image_dir}
    COMMAND ${ARM_GCC} ${timing_arm_flags} ${timing_image_src}/clock_setup.S -o ${timing_image_dir}/clock_setup.elf
    COMMAND ${ARM_GCC} ${timing_arm_flags} -DWITHOUT_FEED ${timing_image_src}/clock_setup.S
            -o ${timing_image_dir}/clock_setup_without_feed.elf
    DEPENDS ${timing_image_src}/clock_setup.S ${CMAKE_CURRENT_SOURCE_DIR}/core/images/tiny.ld
    COMMENT "Linking the clock set-up images of the timing tests")
add_custom_target(timing_test_images
    DEPENDS ${timing_image_dir}/clock_setup.elf ${timing_image_dir}/clock_setup_without_feed.elf)
add_dependencies(display_timing_tests timing_test_images)
target_compile_definitions(display_timing_tests PRIVATE
    CLOCK_SETUP_ELF="${timing_image_dir}/clock_setup.elf"
    CLOCK_SETUP_WITHOUT_FEED_ELF="${timing_image_dir}/clock_setup_without_feed.elf")
