pragma Singleton
import QtQuick

// The app's look in one place: colours, type sizes, spacing and radii. Pages
// take every colour from here; the controls' accent (Material.accent) is set
// from `primary` once, on the window.
QtObject {
    // --- colours -------------------------------------------------------------
    /// The deep-purple seed of the colour scheme (the controls' accent).
    readonly property color primary: "#673ab7"
    /// Light tints of the seed: a selected or pressed surface, a soft fill, a border.
    readonly property color primaryTint: "#ede7f6"
    readonly property color primaryTintPressed: "#d1c4e9"
    readonly property color primaryBorder: "#b39ddb"
    /// The brand tile's gradient and the brand name.
    readonly property color brandLight: "#7e57c2"
    readonly property color brandDark: "#4527a0"
    readonly property color brandInk: "#311b92"

    readonly property color error: "#b3261e"
    readonly property color success: "#2e7d32"
    /// A light green behind a "done" chip.
    readonly property color successTint: "#e8f5e9"
    readonly property color warning: "#ef6c00"

    /// Text and icons on a light surface, strongest first.
    readonly property color textStrong: "#1d1b20"
    readonly property color textMuted: "#49454f"
    /// The grey of hints, captions, chevrons and idle underlines.
    readonly property color grey: "#79747e"
    readonly property color greyLight: "#938f99"
    /// A section heading's blue-grey.
    readonly property color blueGrey: "#546e7a"
    /// Text and icons on the seed colour.
    readonly property color textOnPrimary: "#ffffff"

    readonly property color surface: "#ffffff"
    /// A segmented control's track.
    readonly property color surfaceContainer: "#f3edf7"
    /// A card under the pointer, and the middle of the entry page's wash.
    readonly property color surfaceHover: "#faf7ff"
    readonly property color surfaceWash: "#f8f5fc"
    /// A disabled filled button, and a disabled tonal one.
    readonly property color disabledFill: "#cac4d0"
    readonly property color disabledTonal: "#f3f0f5"
    readonly property color cardBorder: "#e4dcf3"
    /// The soft line under a raised card (the brand ink at 8%).
    readonly property color cardShadow: "#14311b92"
    /// The snackbar: a dark surface with light text.
    readonly property color inverseSurface: "#322f35"
    readonly property color inverseTitle: "#ffffff"
    readonly property color inverseText: "#e6e0e9"
    readonly property color transparent: "transparent"
    /// Information blue: a plain role badge, the join action.
    readonly property color info: "#1565c0"
    readonly property color infoTint: "#e3f2fd"
    readonly property color infoBorder: "#90caf9"
    /// A highlighted role badge (an organisation's leading role).
    readonly property color highlightTint: "#fff8e1"
    readonly property color highlightBorder: "#ffc107"
    readonly property color highlightText: "#e65100"
    /// Pictures and videos shown over the whole window: a black backdrop,
    /// white controls, the white track behind a slider's filled part, and the
    /// shade under a control strip.
    readonly property color mediaBackdrop: "#000000"
    readonly property color onMedia: "#ffffff"
    readonly property color onMediaTrack: "#80ffffff"
    readonly property color mediaShade: "#b2000000"

    // --- type sizes (pixels) -------------------------------------------------
    readonly property int fontCaption: 12
    readonly property int fontLabel: 13
    readonly property int fontSmall: 14
    readonly property int fontSubtitle: 15
    readonly property int fontBody: 16
    readonly property int fontLarge: 17
    readonly property int fontTitle: 20
    readonly property int fontHeadline: 28
    readonly property int fontDisplay: 30

    // --- spacing (pixels) ----------------------------------------------------
    readonly property int gapXs: 4
    readonly property int gapS: 8
    readonly property int gapM: 12
    readonly property int gapL: 16
    readonly property int gapXl: 24
    /// Between the fields of a form.
    readonly property int formGap: 14
    /// The widest a form column grows.
    readonly property int formMaxWidth: 460
    /// One line of a form's message area (fontSmall text).
    readonly property int messageLineHeight: 20
    /// Left and right of a page's content.
    readonly property int pageMargin: 24

    // --- radii (pixels) ------------------------------------------------------
    readonly property int radiusSmall: 8
    readonly property int radiusCard: 18

    // --- icons ---------------------------------------------------------------
    readonly property int iconSize: 24

    // --- avatars, the keyboard's mark, wide windows ----------------------------
    /// Avatar widths: the app bar's, a list row's (the default), a card's,
    /// the profile header's and the one heading a form.
    readonly property int avatarSmall: 36
    readonly property int avatarSize: 40
    readonly property int avatarMedium: 44
    readonly property int avatarCard: 48
    readonly property int avatarProfile: 72
    readonly property int avatarLarge: 96
    /// The focus ring's line and its distance outside the control.
    readonly property int focusMarkWidth: 2
    readonly property int focusMarkGap: 3
    /// The widest a page's column grows on a wide window (a large phone's width).
    readonly property int contentMaxWidth: 720
}
