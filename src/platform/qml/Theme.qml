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
    /// Behind sheets: the scheme's own background rather than plain white.
    readonly property color canvas: "#fef7ff"
    /// A segmented control's track.
    readonly property color surfaceContainer: "#f3edf7"
    /// A card under the pointer, and the middle of the entry page's wash.
    readonly property color surfaceHover: "#faf7ff"
    readonly property color surfaceWash: "#f8f5fc"
    /// The signature pad: its ground and ink (what the exported picture holds).
    readonly property color signaturePadGround: "#eeeeee"
    readonly property color signatureInk: "#000000"
    /// A schedule that has ended: its card and its texts.
    readonly property color endedCard: "#eeeeee"
    readonly property color endedInk: "#757575"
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
    /// The keyboard's ring: a dark line with a light one inside it, in no
    /// hue of the app's own, so that it never reads as a chosen card's
    /// purple outline, and stands out on red and orange buttons too.
    readonly property color focusRing: "#1c1b1f"
    readonly property color focusHalo: "#ffffff"
    /// The scroll bar's thumb, and the thumb held by the pointer: the grey
    /// of hints, half and two thirds seen through.
    readonly property color scrollThumb: "#8079747e"
    readonly property color scrollThumbPressed: "#aa79747e"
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
    /// The medium title style: a sheet's or a card's heading (with Font.Medium).
    readonly property int fontTitleMedium: 16
    /// A form's one big action (publishing an activity).
    readonly property int fontAction: 18
    readonly property int fontHeadline: 28
    readonly property int fontDisplay: 30
    /// The count on a small badge.
    readonly property int fontBadge: 10

    // --- spacing (pixels) ----------------------------------------------------
    readonly property int gapXxs: 2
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
    /// The half steps of the entry pages' tuned rhythm and of compact controls.
    readonly property int gapXsPlus: 6
    readonly property int gapSPlus: 10
    readonly property int gapLPlus: 20
    readonly property int gapXlPlus: 28

    // --- radii (pixels) ------------------------------------------------------
    readonly property int radiusSmall: 8
    readonly property int radiusCard: 18
    /// A small tag's corners, and a chat bubble's.
    readonly property int radiusXs: 4
    readonly property int radiusMedium: 12
    /// A bottom sheet's top corners.
    readonly property int radiusSheet: 16

    /// The widest a snackbar grows on a wide window.
    readonly property int snackbarMaxWidth: 560

    // --- icons ---------------------------------------------------------------
    readonly property int iconSize: 24
    readonly property int iconXs: 16
    readonly property int iconS: 18
    readonly property int iconM: 20
    readonly property int iconL: 28
    readonly property int iconXl: 32
    readonly property int iconXxl: 40
    readonly property int iconHuge: 48

    // --- fixed element sizes (pixels) ----------------------------------------
    /// A plain one-line row (a menu entry, an editable field, a place).
    readonly property int rowHeight: 52
    /// A two-line row (a conversation, a questionnaire).
    readonly property int rowHeightTall: 72
    /// A card row (an entry option, an account, the profile's metrics).
    readonly property int cardRowHeight: 76
    /// A card row with a two-line description (a service account kind).
    readonly property int cardRowHeightTall: 88
    /// A list row with a check box and a picture (an organisation to pick).
    readonly property int pickerRowHeight: 68
    /// A page's own top bar, the dashboard's tab bar, a page's bottom action bar.
    readonly property int headerHeight: 56
    readonly property int tabBarHeight: 64
    readonly property int actionBarHeight: 52
    /// A full-width control (a segmented switch, an account action), a
    /// compact one (the code button, the place path strip), a text field's line.
    readonly property int controlHeight: 48
    readonly property int controlHeightCompact: 44
    /// A form's main action (PrimaryButton) and its face.
    readonly property int buttonHeight: 52
    readonly property int fieldHeight: 40
    /// The country-code box beside a phone number.
    readonly property int countryCodeWidth: 104
    /// A choice chip, a removable tag chip, and a choice chip's least width.
    readonly property int chipHeight: 36
    readonly property int tagChipHeight: 32
    readonly property int chipMinWidth: 64
    /// A small icon-only tool button (cancel a reply).
    readonly property int toolButtonSmall: 32
    /// The round "new" button over a list.
    readonly property int fabSize: 56
    /// A round tinted disc behind an icon: an entry option's, the register link's.
    readonly property int iconDisc: 44
    readonly property int iconDiscLarge: 64
    /// Spinners: inside a small button, in a header, beside a label or in a
    /// form's main button, under a list, and the pull-to-refresh one (also the
    /// most a loading picture's grows).
    readonly property int spinnerSmall: 22
    readonly property int spinnerToolbar: 28
    readonly property int spinner: 32
    readonly property int pullSpinner: 36
    /// Badges: a count on the bell, a conversation's unread count, the dot on a tab.
    readonly property int badgeHeight: 16
    readonly property int unreadBadgeHeight: 24
    readonly property int unreadDot: 10
    /// The app's mark on the entry page, and beside the name on the sign-in page.
    readonly property int brandMark: 84
    readonly property int brandMarkInline: 36
    /// Room above the entry page's mark.
    readonly property int entryTopRoom: 72
    /// A thumbnail in a list row, a proof picture in its row, a signature's box.
    readonly property int thumbnailSize: 56
    readonly property int proofThumbSize: 80
    readonly property int signatureBoxHeight: 80
    /// The size a picked picture is decoded at for its grid tile.
    readonly property int tileDecodeSize: 256
    /// A feed card's cover: its usual height and the most it grows.
    readonly property int coverHeight: 180
    readonly property int coverMaxHeight: 250
    /// The play disc over a video's still: on a card or a picked video, and in a page.
    readonly property int playMarkSize: 48
    readonly property int playMarkLarge: 72
    readonly property int playIconLarge: 60
    /// The round marks that remove a picked picture, a picked video, a proof.
    readonly property int removeMarkSize: 22
    readonly property int removeMarkLarge: 28
    readonly property int removeButtonSize: 26
    /// How far a reply sits in from its comment (the avatar and its gap).
    readonly property int replyIndent: 56
    /// A picture in a chat bubble, and the most the message input grows.
    readonly property int chatPictureWidth: 200
    readonly property int chatInputMaxHeight: 120
    /// The least height of a long text area.
    readonly property int textAreaMinHeight: 96
    /// Between a field's sides and its text, in every field of the kit: the
    /// keyboard's ring, drawn just inside the field, keeps off the text.
    readonly property int fieldPadding: 8
    /// The scroll bar: a thin thumb, wider under the pointer, never shorter
    /// than its least length; how long it stays once the view rests, and
    /// how long it takes to fade.
    readonly property int scrollBarWidth: 4
    readonly property int scrollBarWidthWide: 8
    readonly property int scrollThumbMinLength: 32
    readonly property int scrollBarLinger: 800
    readonly property int scrollBarFade: 200
    /// A picker dialog's width, and the most a small dialog grows.
    readonly property int pickerDialogWidth: 340
    readonly property int dialogMaxWidth: 420
    /// The most the app's own file chooser grows.
    readonly property int fileChooserMaxWidth: 560
    /// A video slider's track, thick and thin, and the volume slider's width.
    readonly property int sliderTrack: 4
    readonly property int sliderTrackThin: 3
    readonly property int volumeSliderWidth: 96
    /// A card's border and a divider line.
    readonly property int hairline: 1
    /// An outlined button's border, the scanner's aiming frame, a card's shadow
    /// offset, and the shadow line over a bottom bar.
    readonly property real outlineWidth: 1.5
    readonly property int aimingFrameWidth: 3
    readonly property int shadowOffset: 3
    readonly property int shadowLine: 2

    // --- avatars, the keyboard's mark, wide windows ----------------------------
    /// Avatar widths: the app bar's, a list row's (the default), a card's,
    /// the profile header's and the one heading a form.
    readonly property int avatarSmall: 36
    readonly property int avatarSize: 40
    readonly property int avatarMedium: 44
    readonly property int avatarCard: 48
    readonly property int avatarProfile: 72
    readonly property int avatarLarge: 96
    /// The camera badge on the profile editor's avatar, and a row led by an avatar.
    readonly property int avatarBadge: 28
    readonly property int avatarRowHeight: 64
    /// The focus ring's line (also a focused field's underline) and its
    /// distance outside the control, and the light line inside it that keeps
    /// the ring apart from any colour beneath.
    readonly property int focusMarkWidth: 2
    readonly property int focusMarkGap: 3
    readonly property int focusHaloWidth: 2
    /// The widest a page's column grows on a wide window (a large phone's width).
    readonly property int contentMaxWidth: 720
    /// How long a list takes to glide to its newest row.
    readonly property int scrollToEndDuration: 300
    /// The outline of the card of the account in use.
    readonly property int currentCardOutline: 2
}
