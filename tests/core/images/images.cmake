# Tiny ARM images built with Debian's arm-none-eabi toolchain. For the ELF
# loader's tests: a good executable, the same code as a relocatable object,
# and an executable linked where the chip has no memory. For the CPU's tests:
# small programs in ARM and Thumb code, each found by its symbol.
find_program(ARM_GCC arm-none-eabi-gcc REQUIRED)

set(image_dir ${CMAKE_CURRENT_BINARY_DIR}/core_images)
set(image_src ${CMAKE_CURRENT_SOURCE_DIR}/core/images)
set(arm_flags -mcpu=arm7tdmi-s -marm -nostdlib -nostartfiles)

add_custom_command(
    OUTPUT ${image_dir}/tiny.o ${image_dir}/tiny.elf ${image_dir}/outside.elf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${image_dir}
    COMMAND ${ARM_GCC} ${arm_flags} -c ${image_src}/tiny.S -o ${image_dir}/tiny.o
    COMMAND ${ARM_GCC} ${arm_flags} -T ${image_src}/tiny.ld ${image_dir}/tiny.o
            -o ${image_dir}/tiny.elf
    COMMAND ${ARM_GCC} ${arm_flags} -T ${image_src}/outside.ld ${image_dir}/tiny.o
            -o ${image_dir}/outside.elf
    DEPENDS ${image_src}/tiny.S ${image_src}/tiny.ld ${image_src}/outside.ld
    COMMENT "Linking the ELF loader's test images")

set(case_images)
foreach(name thumb self_modifying)
    add_custom_command(
        OUTPUT ${image_dir}/${name}.elf
        COMMAND ${CMAKE_COMMAND} -E make_directory ${image_dir}
        COMMAND ${ARM_GCC} ${arm_flags} -T ${image_src}/cases.ld ${image_src}/${name}.S
                -o ${image_dir}/${name}.elf
        DEPENDS ${image_src}/${name}.S ${image_src}/cases.ld
        COMMENT "Assembling the CPU's test programs ${name}.S")
    list(APPEND case_images ${image_dir}/${name}.elf)
endforeach()

add_custom_target(core_test_images
    DEPENDS ${image_dir}/tiny.o ${image_dir}/tiny.elf ${image_dir}/outside.elf ${case_images})
