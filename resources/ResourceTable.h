#pragma once

// Every compiled-in file, as X (constant, file). The build embeds each file's
// bytes under its constant; the artwork generator draws every image below, and
// the typefaces come from the system's Inter package. A constant is the file
// name with the dot turned into an underscore and hyphens dropped.

#define T618_IMAGE_RESOURCES(X)                                      \
    X (_T618_background_png, "_T618_background.png")                 \
    X (BTN_meter_mode_IN_png, "BTN_meter_mode_IN.png")               \
    X (BTN_meter_mode_OUT_png, "BTN_meter_mode_OUT.png")             \
    X (ICON_bypass_png, "ICON_bypass.png")                           \
    X (ICON_Close_BTN_png, "ICON_Close_BTN.png")                     \
    X (ICON_dual_mono_png, "ICON_dual_mono.png")                     \
    X (ICON_menu_png, "ICON_menu.png")                               \
    X (ICON_os_png, "ICON_os.png")                                   \
    X (ICON_Punch_png, "ICON_Punch.png")                             \
    X (ICON_state_copy_png, "ICON_state_copy.png")                   \
    X (ICON_state_switch_png, "ICON_state_switch.png")               \
    X (ICON_tooltip_png, "ICON_tooltip.png")                         \
    X (ICONF_IN_png, "ICONF_IN.png")                                 \
    X (ICONF_OUT_png, "ICONF_OUT.png")                               \
    X (ICONF_ZIN_png, "ICONF_ZIN.png")                               \
    X (ICONF_ZOUT_png, "ICONF_ZOUT.png")                             \
    X (ICONX_freq_spec_png, "ICONX_freq_spec.png")                   \
    X (KB1_png, "KB1.png")                                           \
    X (KB2_png, "KB2.png")                                           \
    X (KB3_png, "KB3.png")                                           \
    X (KB4_png, "KB4.png")                                           \
    X (KM1_png, "KM1.png")                                           \
    X (KM2_png, "KM2.png")                                           \
    X (KNB_SCRW_png, "KNB_SCRW.png")                                 \
    X (KS1_png, "KS1.png")                                           \
    X (KS2_png, "KS2.png")                                           \
    X (LED_blue_png, "LED_blue.png")                                 \
    X (LED_green_png, "LED_green.png")                               \
    X (logo_png, "logo.png")                                         \
    X (PCT_flt_hicut_png, "PCT_flt_hicut.png")                       \
    X (PCT_flt_locut_png, "PCT_flt_locut.png")                       \
    X (PCT_hpf_hammer_mode_png, "PCT_hpf_hammer_mode.png")           \
    X (PCT_hpf_hammer_mode_hold_png, "PCT_hpf_hammer_mode_hold.png") \
    X (PCT_mode_png, "PCT_mode.png")                                 \
    X (PCT_phase_png, "PCT_phase.png")                               \
    X (PCT_shelf_high_png, "PCT_shelf_high.png")                     \
    X (PCT_shelf_low_png, "PCT_shelf_low.png")                       \
    X (PCT_step_png, "PCT_step.png")                                 \
    X (Q_button_png, "Q_button.png")                                 \
    X (Q_zoom_png, "Q_zoom.png")                                     \
    X (S_button_DRK_png, "S_button_DRK.png")                         \
    X (SL1D_png, "SL1D.png")                                         \
    X (SL1L_png, "SL1L.png")                                         \
    X (SL2D_png, "SL2D.png")                                         \
    X (SL2L_png, "SL2L.png")                                         \
    X (SL3D_png, "SL3D.png")                                         \
    X (SL3L_png, "SL3L.png")                                         \
    X (SL4D_png, "SL4D.png")                                         \
    X (SL4L_png, "SL4L.png")                                         \
    X (SL5D_png, "SL5D.png")                                         \
    X (SL5L_png, "SL5L.png")                                         \
    X (SL6D_png, "SL6D.png")                                         \
    X (SL6L_png, "SL6L.png")                                         \
    X (SL7D_png, "SL7D.png")                                         \
    X (SL7L_png, "SL7L.png")                                         \
    X (SL8D_png, "SL8D.png")                                         \
    X (SL8L_png, "SL8L.png")                                         \
    X (SL9D_png, "SL9D.png")                                         \
    X (SL9L_png, "SL9L.png")                                         \
    X (xOVER1_png, "xOVER1.png")                                     \
    X (xOVER2_png, "xOVER2.png")                                     \
    X (xOVER3_png, "xOVER3.png")                                     \
    X (xOVER4_png, "xOVER4.png")

// The typefaces keep the constant names the code has always used; the data
// is Debian's OpenType build of Inter.
#define T618_FONT_RESOURCES(X)              \
    X (InterMedium_ttf, "Inter-Medium.otf") \
    X (InterSemiBoldItalic_ttf, "Inter-SemiBoldItalic.otf")
