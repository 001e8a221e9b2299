// The translation tables against the row sets they must hold: which keys
// stand in which Chinese table (the fallback chain depends on it), an English
// row for every one of them, the texts that are given, and the rules every
// text keeps.
#include "platform/i18n/app_translations.h"
#include "features/content/content_report.h"
#include "features/content/feed_card_presenter.h"
#include "features/verification/verification_controller.h"
#include "support/printers.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace Qt::StringLiterals;

namespace {

// One key with its expected text in each table: hongKong stands for "zh_HK", mainland for "zh_CN"
// and english for "en_US". kGivenRows fills all three texts, while kNotInHongKong leaves one empty
// to say that the table must not hold the key.
struct GivenRow
{
    QString key, hongKong, mainland, english;
};

// Rows with all three texts given.
const GivenRow kGivenRows[] = {
    {u"home"_s, u"首頁"_s, u"首页"_s, u"Home"_s},
    {u"messages"_s, u"訊息"_s, u"会话"_s, u"Messages"_s},
    {u"publish"_s, u"發佈"_s, u"发布"_s, u"Publish"_s},
    {u"work"_s, u"工作台"_s, u"工作台"_s, u"Work"_s},
    {u"profile"_s, u"我的"_s, u"我的"_s, u"Profile"_s},
    {u"publish_info"_s, u"發佈資訊"_s, u"发布资讯"_s, u"Post Info"_s},
    {u"publish_activity"_s, u"發佈活動"_s, u"发布活动"_s, u"Post Activity"_s},
    {u"publish_questionnaire"_s, u"發佈問卷"_s, u"发布问卷"_s, u"Publish Questionnaire"_s},
    {u"error"_s, u"錯誤"_s, u"错误"_s, u"Error"_s},
    {u"terms_and_conditions"_s, u"條款及細則"_s, u"条款及细则"_s, u"Terms and Conditions"_s},
    {u"session_list"_s, u"對話列表"_s, u"会话列表"_s, u"Sessions"_s},
    {u"limit_people"_s, u"限制人數: @count"_s, u"限制人数: @count"_s, u"Limit: @count people"_s},
    {u"topic_number"_s, u"題目 @number"_s, u"题目 @number"_s, u"Topic @number"_s},
    {u"option_number"_s, u"選項 @number"_s, u"选项 @number"_s, u"Option @number"_s},
    {u"sign_as_role"_s, u"以 @role 身份簽字"_s, u"以 @role 身份签字"_s, u"Sign as @role"_s},
    {u"replying_to"_s, u"回覆 @"_s, u"回复 @"_s, u"Replying to @"_s},
    {u"view_replies"_s, u"查看 @count 條回覆"_s, u"查看 @count 条回复"_s, u"View @count replies"_s},
    {u"tenure_label"_s, u"年限: @tenure"_s, u"年限: @tenure"_s, u"Tenure: @tenure"_s},
    {u"resources_label"_s, u"資源: @resources"_s, u"资源: @resources"_s, u"Resources: @resources"_s},
    {u"status_label"_s, u"狀態: @status"_s, u"状态: @status"_s, u"Status: @status"_s},
    {u"application_id_label"_s, u"申請ID: @id"_s, u"申请ID: @id"_s, u"Application ID: @id"_s},
    {u"type_label"_s, u"類型: @type"_s, u"类型: @type"_s, u"Type: @type"_s},
    {u"description_label"_s, u"描述: @description"_s, u"描述: @description"_s, u"Description: @description"_s},
    {u"apply_user_id_label"_s, u"申請人ID: @id"_s, u"申请人ID: @id"_s, u"Applicant ID: @id"_s},
    {u"current_status_label"_s, u"目前狀態: @status"_s, u"当前状态: @status"_s, u"Current Status: @status"_s},
    {u"partner_summary_label"_s, u"簡介: @summary"_s, u"简介: @summary"_s, u"Summary: @summary"_s},
    {u"partner_location_label"_s, u"地點: @location"_s, u"地点: @location"_s, u"Location: @location"_s},
    {u"partner_name_label"_s, u"名稱: @name"_s, u"名称: @name"_s, u"Name: @name"_s},
    {u"partner_type_label"_s, u"類型: @type"_s, u"类型: @type"_s, u"Type: @type"_s},
    {u"partner_total_label"_s, u"總數: @total"_s, u"总数: @total"_s, u"Total: @total"_s},
    {u"partner_joined_count_label"_s, u"已加入: @joinedCount"_s, u"已加入: @joinedCount"_s, u"Joined: @joinedCount"_s},
    {u"partner_description_label"_s, u"描述: @description"_s, u"描述: @description"_s, u"Description: @description"_s},
    {u"partner_create_time_label"_s, u"創建時間: @createTime"_s, u"创建时间: @createTime"_s, u"Create Time: @createTime"_s},
    {u"partner_update_time_label"_s, u"更新時間: @updateTime"_s, u"更新时间: @updateTime"_s, u"Update Time: @updateTime"_s},
    {u"image_limit_hint"_s, u"(最多9張, 每張唔超過5MB)"_s, u"(最多9张, 单张不超过5MB)"_s, u"(Max 9, 5MB each)"_s},
    {u"my_questionnaires"_s, u"問卷管理"_s, u"问卷管理"_s, u"My Questionnaires"_s},
    {u"content_type_article"_s, u"資訊"_s, u"资讯"_s, u"Article"_s},
    {u"join_service_account"_s, u"加入服務號"_s, u"搜索/加入服务号"_s, u"Join Service Account"_s},
    {u"seconds_remaining"_s, u"秒後重試"_s, u"秒后重试"_s, u"s left"_s},
    {u"publish_new_info"_s, u"發佈新動態"_s, u"发布新资讯"_s, u"Publish New Info"_s},
    {u"schedule_management"_s, u"预约管理"_s, u"预约管理"_s, u"Schedule Management"_s},
    {u"my_qr_code"_s, u"我嘅QR Code"_s, u"我的二维码"_s, u"My QR Code"_s},
    {u"contact_methods"_s, u"電話、WeChat、WhatsApp"_s, u"电话、微信、WhatsApp"_s, u"Phone, WeChat, WhatsApp"_s},
    {u"age_unit"_s, u"歲"_s, u"岁"_s, u" years old"_s},
    {u"person_suffix"_s, u"人"_s, u"人"_s, u" people"_s},
    {u"from_location"_s, u"發佈於"_s, u"发布于"_s, u" from "_s},
};

// Keys that, of the two Chinese tables, only "zh_HK" holds, with their texts.
const std::pair<QString, QString> kHongKongOnly[] = {
    {u"info_management"_s, u"資訊管理"_s},
    {u"help_management"_s, u"求助管理"_s},
    {u"staff_management"_s, u"人員管理"_s},
    {u"activity_management"_s, u"活動管理"_s},
    {u"coming_soon"_s, u"敬请期待"_s},
    {u"survey_management_wip"_s, u"問卷管理功能開發緊..."_s},
    {u"pending"_s, u"待處理"_s},
    {u"in_progress"_s, u"處理中"_s},
    {u"completed"_s, u"已完成"_s},
    {u"no_pending_helps"_s, u"暫無待處理嘅求助"_s},
    {u"no_in_progress_helps"_s, u"暫無處理中嘅求助"_s},
    {u"no_completed_helps"_s, u"暫無已完成嘅求助"_s},
    {u"application_management"_s, u"申請管理"_s},
    {u"member_list"_s, u"會員列表"_s},
    {u"no_pending_applications"_s, u"冇待處理嘅申請"_s},
    {u"apply_to_join"_s, u"申請加入: "_s},
    {u"no_staff_info"_s, u"冇員工信息"_s},
    {u"user_id"_s, u"用戶ID: "_s},
    {u"enabled"_s, u"已啟用"_s},
    {u"disabled"_s, u"已禁用"_s},
    {u"staff_resignation"_s, u"員工離職"_s},
    {u"confirm_resignation"_s, u"確認離職"_s},
    {u"confirm_resignation_message"_s, u"你確定要將員工 \"@name\" 離職嗎？"_s},
    {u"confirm"_s, u"確認"_s},
    {u"feature_wip"_s, u"功能開發緊"_s},
    {u"no_sessions"_s, u"目前冇對話"_s},
    {u"unknown_user"_s, u"未知用戶"_s},
    {u"no_messages"_s, u"暫無訊息"_s},
    {u"image"_s, u"圖片"_s},
    {u"album"_s, u"相冊"_s},
    {u"shoot"_s, u"拍攝"_s},
    {u"voice_message"_s, u"語音訊息"_s},
    {u"enter_message_hint"_s, u"輸入訊息..."_s},
    {u"me"_s, u"個人"_s},
    {u"cannot_load_post_details"_s, u"無法加載動態詳情"_s},
    {u"s_post"_s, u"嘅動態"_s},
    {u"published_at"_s, u"發佈於 "_s},
    {u"comment_section_wip"_s, u"評論區（開發中）"_s},
    {u"publish_help"_s, u"發佈求助"_s},
    {u"help_details"_s, u"求助詳情"_s},
    {u"describe_your_difficulty_hint"_s, u"請詳細描述你遇到嘅困難..."_s},
    {u"please_fill_help_content"_s, u"請填寫求助內容"_s},
    {u"tags_optional"_s, u"標籤 (可選)"_s},
    {u"tags_hint"_s, u"多個標籤請用逗號或空格分隔"_s},
    {u"contact_and_address"_s, u"聯繫方式及地址"_s},
    {u"contact_phone"_s, u"聯繫電話"_s},
    {u"please_fill_contact_phone"_s, u"請填寫聯繫電話"_s},
    {u"supplementary_address"_s, u"補充詳細地址"_s},
    {u"address_example"_s, u"例如：A座 1801室"_s},
    {u"publish_settings"_s, u"發佈設定"_s},
    {u"confirm_publish"_s, u"確認發佈"_s},
    {u"select_help_category"_s, u"選擇求助類別"_s},
    {u"no_categories_available"_s, u"暫無可用分類"_s},
    {u"region"_s, u"所在地區"_s},
    {u"select_region_required"_s, u"請選擇地區 (必填)"_s},
    {u"designate_service_provider_required"_s, u"指定服務號 (必填)"_s},
    {u"please_select_one_service_provider"_s, u"請至少選擇一個服務號"_s},
    {u"publicly_visible_help_subtitle"_s, u"關閉後，僅你同指定服務號可見"_s},
    {u"you_have_not_published_any_help_requests"_s, u"您還未發佈過求助"_s},
    {u"no_more_items"_s, u"冇更多啦"_s},
    {u"all"_s, u"全部"_s},
    {u"group_account"_s, u"團體號"_s},
    {u"business_account"_s, u"商業號"_s},
    {u"cannot_load_help_categories"_s, u"無法加載求助分類: "_s},
    {u"please_select_help_type"_s, u"請選擇求助類型"_s},
    {u"please_select_region"_s, u"請選擇所在地區"_s},
    {u"success"_s, u"成功"_s},
    {u"help_published_successfully"_s, u"求助發佈成功！"_s},
    {u"publish_failed"_s, u"發佈失敗"_s},
    {u"load_service_providers_failed"_s, u"加載服務號列表失敗: "_s},
    {u"search_service_provider_hint"_s, u"搜尋服務號..."_s},
    {u"no_service_providers_found"_s, u"冇搵到相關嘅服務號"_s},
    {u"unknown_service_provider"_s, u"未知服務號"_s},
    {u"no_summary"_s, u"暫無簡介"_s},
    {u"verification_in_progress_message"_s, u"您嘅信息審核緊，請耐心等候。"_s},
    {u"verification_successful_message"_s, u"您已通過實名認證。"_s},
    {u"real_name"_s, u"真實姓名"_s},
    {u"please_enter_real_name"_s, u"請輸入您嘅真實姓名"_s},
    {u"id_number"_s, u"身份證號碼"_s},
    {u"please_enter_id_number"_s, u"請輸入您嘅身份證號碼"_s},
    {u"date_of_birth"_s, u"出生日期"_s},
    {u"in_review"_s, u"審核中"_s},
    {u"submit"_s, u"提交"_s},
    {u"chat_action"_s, u"聊天"_s},
    {u"chat_title"_s, u"聊天"_s},
    {u"connection_status_connected"_s, u"已連接"_s},
    {u"connection_status_connecting"_s, u"連接中..."_s},
    {u"connection_status_disconnected"_s, u"未連接"_s},
    {u"create_new_activity"_s, u"發佈新活動"_s},
    {u"basic_information"_s, u"基本資訊"_s},
    {u"activity_title"_s, u"活動標題"_s},
    {u"activity_title_hint"_s, u"請輸入活動嘅名稱"_s},
    {u"activity_details_label"_s, u"活動詳情"_s},
    {u"activity_details_hint"_s, u"詳細介紹下活動內容啦"_s},
    {u"error_activity_title_empty"_s, u"請輸入活動標題"_s},
    {u"error_activity_details_empty"_s, u"請輸入活動詳情"_s},
    {u"upload_cover_image"_s, u"上傳活動封面"_s},
    {u"participant_restrictions"_s, u"參與者限制"_s},
    {u"age_low_optional"_s, u"最低年齡 (可選)"_s},
    {u"age_high_optional"_s, u"最高年齡 (可選)"_s},
    {u"gender_limit_optional"_s, u"性別限制 (可選)"_s},
    {u"no_limit"_s, u"無限制"_s},
    {u"male_only"_s, u"僅男性"_s},
    {u"female_only"_s, u"僅女性"_s},
    {u"signup_and_process"_s, u"報名與流程"_s},
    {u"requires_signup"_s, u"需要用戶報名"_s},
    {u"signup_start_time"_s, u"報名開始時間"_s},
    {u"signup_end_time"_s, u"報名結束時間"_s},
    {u"requires_check_in"_s, u"需要現場簽到"_s},
    {u"requires_write_off"_s, u"需要憑證核銷"_s},
    {u"sessions_and_fees"_s, u"活動場次與費用"_s},
    {u"session_number"_s, u"場次 @number"_s},
    {u"start_time"_s, u"開始時間"_s},
    {u"end_time"_s, u"結束時間"_s},
    {u"detailed_address"_s, u"詳細地址"_s},
    {u"participant_limit"_s, u"人數限制"_s},
    {u"requires_fee"_s, u"需要收費"_s},
    {u"fee"_s, u"費用"_s},
    {u"currency"_s, u"貨幣"_s},
    {u"currency_hkd"_s, u"港幣"_s},
    {u"currency_cny"_s, u"人民幣"_s},
    {u"add_a_session"_s, u"添加一個場次"_s},
    {u"visibility_and_tags"_s, u"可見性與標籤"_s},
    {u"visible_to_all"_s, u"所有人可見"_s},
    {u"visible_to_all_subtitle"_s, u"關閉後，僅特定人群可見"_s},
    {u"targeted_release"_s, u"定向發佈給特定人群"_s},
    {u"target_audience_optional"_s, u"目標人群 (可選)"_s},
    {u"target_staff"_s, u"內部員工"_s},
    {u"target_volunteer"_s, u"義工"_s},
    {u"target_member"_s, u"會員"_s},
    {u"tags_optional_label"_s, u"標籤 (可選)"_s},
    {u"tags_hint_csv"_s, u"多個標籤用逗號隔開"_s},
};

// Keys without texts: this list fixes where a key stands, and kGivenRows fixes the wording for
// some of them. The test expects 402 distinct names. Keys from kChineseRows and kAddedKeys are not
// repeated here; the test adds them to this set before it compares the tables.
const QString kInAllThree[] = {
    u"greeting"_s, u"login"_s, u"home"_s, u"messages"_s, u"publish"_s, u"work"_s, u"profile"_s,
    u"publish_info"_s, u"publish_activity"_s, u"publish_questionnaire"_s, u"publish_new_info"_s,
    u"publish_new_case"_s, u"case_list"_s, u"case_management"_s, u"publicly_visible"_s,
    u"publicly_visible_subtitle"_s, u"cannot_load_categories"_s, u"please_select_category"_s,
    u"enter_title_hint"_s, u"share_something_new_hint"_s, u"video_selected"_s, u"select_images"_s,
    u"select_video"_s, u"image_limit_hint"_s, u"video_duration_hint"_s, u"select_tags"_s,
    u"language_setting"_s, u"profile_edit"_s, u"my_help_requests"_s, u"my_activities"_s,
    u"my_questionnaires"_s, u"my_appointments"_s, u"questionnaire_center"_s, u"tenant_profile"_s,
    u"tenant_name"_s, u"join_time"_s, u"verification"_s, u"credit_score"_s, u"points"_s, u"verified"_s,
    u"unverified"_s, u"nestvale_id"_s, u"verification_submission_notice"_s, u"welcome_to_nestvale"_s,
    u"login_with_password"_s, u"login_with_captcha"_s, u"register"_s, u"welcome_back"_s,
    u"login_to_continue"_s, u"password"_s, u"tip"_s, u"login_with_email"_s, u"login_with_phone"_s,
    u"forgot_password"_s, u"phone_number"_s, u"user_registration"_s, u"register_with_phone"_s,
    u"register_with_email"_s, u"password_requirements"_s, u"email_verification_code"_s,
    u"sms_verification_code"_s, u"please_enter_phone"_s, u"email_address"_s, u"please_enter_email"_s,
    u"invalid_email_format"_s, u"enter_password"_s, u"please_enter_password"_s, u"password_length_error"_s,
    u"password_letter_error"_s, u"password_number_error"_s, u"confirm_password"_s, u"password_mismatch"_s,
    u"verification_code"_s, u"please_enter_verification_code"_s, u"get_email_code"_s, u"get_sms_code"_s,
    u"i_have_read_and_agree"_s, u"terms_and_conditions"_s, u"search_interesting_content"_s, u"recommend"_s,
    u"activity"_s, u"help"_s, u"questionnaire"_s, u"select_report_type"_s, u"report_type_violence"_s,
    u"report_type_insult"_s, u"report_type_porn"_s, u"report_type_politics"_s, u"report_type_rumor"_s,
    u"cancel"_s, u"confirm_report_type"_s, u"report_reason_hint"_s, u"confirm_report"_s,
    u"report_successful"_s, u"report_successful_message"_s, u"report_failed"_s, u"loading"_s,
    u"unknown_location"_s, u"search"_s, u"you_searched_for"_s, u"error"_s,
    u"error_loading_activity_details"_s, u"close"_s, u"survey_management"_s, u"reject"_s, u"approve"_s,
    u"session_list"_s, u"upload_id_card"_s, u"id_card_front"_s, u"id_card_back"_s, u"select_account"_s,
    u"add_or_login_account"_s, u"register_service_account"_s, u"join_service_account"_s, u"logout"_s,
    u"confirm_logout"_s, u"confirm_logout_message"_s, u"confirm_logout_action"_s, u"reset_with_phone"_s,
    u"reset_with_email"_s, u"new_password"_s, u"confirm_new_password"_s, u"get_code"_s, u"reset_password"_s,
    u"password_reset_success"_s, u"password_reset_failed"_s, u"please_enter_valid_email"_s,
    u"please_enter_valid_phone"_s, u"verification_code_sent_to"_s, u"failed_to_send_code"_s,
    u"network_error"_s, u"unknown_error"_s, u"code_sent_success"_s, u"seconds_remaining"_s,
    u"content_type_info"_s, u"content_type_help"_s, u"content_type_activity"_s,
    u"content_type_questionnaire"_s, u"content_type_article"_s, u"qa"_s, u"about"_s, u"published_by"_s,
    u"signup_deadline"_s, u"activity_details"_s, u"cannot_load_activity_info"_s, u"signup_starts"_s,
    u"signup_ends"_s, u"not_specified"_s, u"my_signup"_s, u"select_session"_s, u"no_schedule_for_activity"_s,
    u"free"_s, u"limit_people"_s, u"unlimited_people"_s, u"scan_qr_for_checkin"_s, u"signup_now"_s,
    u"not_in_signup_period"_s, u"stage_pending"_s, u"stage_confirmed"_s, u"stage_completed"_s,
    u"stage_rejected"_s, u"stage_signed_up"_s, u"stage_checked_in"_s, u"stage_written_off"_s, u"stage_paid"_s,
    u"activity_requirements"_s, u"age_range"_s, u"gender_limit"_s, u"region_limit"_s, u"gender_MALE"_s,
    u"gender_FEMALE"_s, u"gender_UNLIMITED"_s, u"unlimited"_s, u"age_unit"_s, u"publish_new_questionnaire"_s,
    u"questionnaire_title"_s, u"questionnaire_title_hint"_s, u"questionnaire_description"_s,
    u"questionnaire_description_hint"_s, u"deadline"_s, u"please_select"_s, u"topics"_s, u"topic_number"_s,
    u"topic_content_empty_error"_s, u"add_single_choice"_s, u"add_multiple_choice"_s, u"add_text_question"_s,
    u"option_number"_s, u"option_content_empty_error"_s, u"add_option"_s, u"id_card_type"_s,
    u"id_card_type_hk"_s, u"id_card_type_cn"_s, u"help_process_detail_title"_s, u"add_process_record"_s,
    u"help_id"_s, u"publisher_id"_s, u"help_content"_s, u"help_address"_s, u"process_records"_s,
    u"no_process_records"_s, u"help_process_completed"_s, u"add_normal_item"_s, u"create_finish_item"_s,
    u"dialog_create_finish_item"_s, u"dialog_add_normal_item"_s, u"enter_process_content_hint"_s,
    u"assign_processor"_s, u"search_staff_nickname_hint"_s, u"no_staff_found"_s, u"creator_id"_s, u"status"_s,
    u"processor_id"_s, u"no_processor_assigned"_s, u"updated_at"_s, u"modify_processor"_s,
    u"start_processing"_s, u"process_record_hint"_s, u"process_record_label"_s, u"complete_processing"_s,
    u"process_record_empty_tip"_s, u"item_completed"_s, u"waiting_for_others_signature"_s, u"role_TAKER"_s,
    u"role_PUBLISHER"_s, u"role_PROCESSOR"_s, u"signer"_s, u"signature_image_load_failed"_s,
    u"content_empty_error"_s, u"completed_signatures"_s, u"retry"_s, u"sign_as_role"_s,
    u"no_signature_image"_s, u"activity_management_title"_s, u"no_activities_yet"_s, u"published_at_label"_s,
    u"deadline_label"_s, u"manage_button"_s, u"signup_management_tab"_s, u"activity_details_tab"_s,
    u"no_signups_yet"_s, u"signup_time_label"_s, u"confirm_signup_button"_s, u"status_confirmed"_s,
    u"confirm_payment_button"_s, u"status_paid"_s, u"activity_info_load_failed"_s, u"activity_title_label"_s,
    u"activity_content_label"_s, u"session_label"_s, u"no_sessions_setup"_s, u"time_label"_s,
    u"location_label"_s, u"limit_label"_s, u"fee_label"_s, u"person_suffix"_s, u"unlimited_suffix"_s,
    u"free_label"_s, u"show_checkin_qr_button"_s, u"show_writeoff_qr_button"_s, u"no_comments_yet"_s,
    u"write_a_comment"_s, u"group_account_no_employees_tooltip"_s, u"edit_profile"_s, u"save"_s,
    u"not_bound"_s, u"enter_email_hint"_s, u"nickname"_s, u"enter_nickname_hint"_s, u"gender"_s,
    u"country_or_region"_s, u"not_set"_s, u"birth_date"_s, u"age"_s, u"my_qr_code"_s, u"anonymous_user"_s,
    u"from_location"_s, u"share_feature_not_available"_s, u"load_more_comments"_s, u"replying_to"_s,
    u"view_replies"_s, u"join"_s, u"apply_to_join_as"_s, u"member"_s, u"staff"_s, u"volunteer"_s,
    u"delete_account"_s, u"confirm_delete"_s, u"confirm_delete_message"_s, u"delete_account_success"_s,
    u"delete_account_failed"_s, u"cancel_deactivation"_s, u"neighborhood_certification"_s,
    u"my_applications"_s, u"applications_to_approve"_s, u"certifier"_s, u"applicant"_s, u"application_time"_s,
    u"apply_for_certification"_s, u"tenant_id"_s, u"request_sent"_s, u"error_fetching_my_applications"_s,
    u"error_fetching_applications_to_approve"_s, u"error_sending_request"_s, u"approved"_s,
    u"neighborhood_certification_rejection"_s, u"neighborhood_certification_approval"_s,
    u"select_joined_tenant_for_certification"_s, u"certification_status_pending"_s,
    u"certification_status_approved"_s, u"certification_status_rejected"_s,
    u"neighborhood_certification_approval_title"_s, u"partner_type_investment"_s,
    u"partner_type_technology"_s, u"partner_status_pending"_s, u"partner_status_approved"_s,
    u"partner_status_rejected"_s, u"partner_status_pre_approved"_s, u"unknown_type"_s, u"not_available"_s,
    u"unknown"_s, u"partner_application_list"_s, u"filter_type"_s, u"filter_status"_s, u"load_failed"_s,
    u"no_partner_applications"_s, u"tenure_label"_s, u"resources_label"_s, u"status_label"_s,
    u"partner_application_detail"_s, u"application_id_label"_s, u"type_label"_s, u"description_label"_s,
    u"apply_user_id_label"_s, u"current_status_label"_s, u"final_approve"_s, u"my_investment_partners"_s,
    u"load_investment_partners_failed"_s, u"no_investment_partners"_s, u"partner_summary_label"_s,
    u"partner_location_label"_s, u"not_an_investment_partner"_s, u"partner_name_label"_s,
    u"partner_type_label"_s, u"partner_apply"_s, u"investment_partner_info"_s,
    u"load_investment_partner_info_failed"_s, u"no_investment_partner_info"_s, u"partner_total_label"_s,
    u"partner_joined_count_label"_s, u"partner_description_label"_s, u"partner_create_time_label"_s,
    u"partner_update_time_label"_s, u"custom_service_account"_s, u"custom_service_account_instructions"_s,
    u"domain_helper_text"_s, u"feature_coming_soon"_s, u"partner_pre_approve"_s, u"partner_approve"_s,
    u"related_materials_type"_s, u"please_fill_material_name"_s, u"business_license"_s,
    u"incorporation_certificate"_s, u"business_permit"_s, u"professional_qualification"_s, u"other"_s,
    u"proof"_s, u"certificate"_s, u"certificate_name"_s, u"issuing_authority"_s, u"business_license_number"_s,
    u"related_materials_image"_s, u"required_field"_s, u"optional_field"_s,
    u"review_and_manage_investment_partner_applications"_s,
    u"review_and_manage_regional_partner_applications"_s, u"partner_selection_title"_s,
    u"what_is_investment_partner"_s, u"what_is_investment_partner_subtitle"_s, u"what_is_regional_partner"_s,
    u"what_is_regional_partner_subtitle"_s, u"apply_for_investment_partner"_s,
    u"apply_for_investment_partner_subtitle"_s, u"apply_for_regional_partner"_s,
    u"apply_for_regional_partner_subtitle"_s, u"contact_us"_s, u"contact_methods"_s,
    u"nestvale_conversation"_s, u"error_get_user_info"_s, u"partner_management_center"_s,
    u"regional_partner"_s, u"cannot_load_application_details"_s, u"application_materials"_s,
    u"supplementary_materials"_s, u"enter_rejection_reason"_s, u"enter_supplementary_info"_s,
    u"feedback_info"_s, u"feedback_cannot_be_empty"_s, u"status_supplement_materials"_s,
    u"customer_service"_s, u"position_management"_s, u"schedule_management"_s,
};

// Like GivenRow but without an English text, so GivenTextsStandAsGiven compares the two Chinese
// cells only. That an English row exists at all is left to EnglishAnswersEveryChineseKey.
struct ChineseRow
{
    QString key, hongKong, mainland;
};

// Rows given in the two Chinese tables only; their English rows came later.
const ChineseRow kChineseRows[] = {
    {u"apply_as_customer"_s, u"以會員身份申請"_s, u"以会员身份申请"_s},
    {u"apply_as_staff"_s, u"以員工身份申請"_s, u"以员工身份申请"_s},
    {u"apply_as_volunteer"_s, u"以義工身份申請"_s, u"以义工身份申请"_s},
    {u"manage_permissions"_s, u"管理權限"_s, u"管理权限"_s},
    {u"publish_product"_s, u"發佈商品"_s, u"发布商品"_s},
    {u"select_join_type"_s, u"選擇加入方式"_s, u"选择加入方式"_s},
};

// Rows missing from "zh_HK" on purpose; an empty text means "no row".
const GivenRow kNotInHongKong[] = {
    {u"certification_approve"_s, {}, u"通过"_s, u"Approve"_s},
    {u"certification_reject"_s, {}, u"拒绝"_s, u"Reject"_s},
};

// Looked up by pages but held by no table at first; each got a row in all three.
const QString kAddedKeys[] = {
    u"session_expired_title"_s, u"session_expired_content"_s, u"re_login"_s, u"enterprise_name"_s,
    u"enterprise_info"_s, u"ocr_recognizing"_s, u"no_public_activities"_s, u"no_deadline"_s, u"video"_s,
    u"sign_in_not_remembered"_s, u"chat_other_account_notice"_s, u"chat_switch_account"_s,
    u"chat_other_account_send"_s, u"message_not_sent_resend"_s, u"send_message_failed"_s, u"connection_lost"_s,
    u"mute"_s, u"unmute"_s, u"volume"_s, u"full_screen"_s, u"exit_full_screen"_s,
    u"no_camera_found"_s, u"content_type_video"_s, u"change_avatar"_s,
    // The activity creation form's checks.
    u"error_time_required"_s, u"error_end_not_after_start"_s, u"error_age_negative"_s, u"error_age_order"_s,
    u"error_fee_required"_s,
    // The platform's confirmation of a review step that cannot be undone.
    u"partner_review_final_decision"_s,
    // The app's own file chooser, where the desktop offers none.
    u"file_chooser_open"_s, u"file_chooser_open_count"_s, u"file_chooser_up"_s, u"file_chooser_file_type"_s,
    u"file_chooser_empty"_s, u"file_chooser_path"_s, u"file_chooser_no_such_path"_s, u"file_chooser_wrong_type"_s,
};

// The tables are loaded once for the whole suite and then only read, so the tests don't depend on
// the order they run in. A test that changed them would change what the later ones see.
class TablesTest : public ::testing::Test
{
protected:
    // GoogleTest calls this once, before the first test of the suite. Each table is copied into
    // the hash under its name, so the set returned by keys() need not outlive the loop. The hash
    // drops the order of the set, which is why the order has a test of its own.
    static void SetUpTestSuite()
    {
        for (auto& [name, table] : AppTranslations::keys())
            tables.insert(name, table);
    }
    // The index operator creates an empty table for a name that isn't there, so a lost table shows
    // up as wrong sizes and missing rows, not as a crash. The reference points into the hash, so
    // nothing should be inserted into it while one is held.
    static const TranslationTable& hk() { return tables[u"zh_HK"_s]; }
    static const TranslationTable& cn() { return tables[u"zh_CN"_s]; }
    static const TranslationTable& en() { return tables[u"en_US"_s]; }
    // Copies the keys into a set, so that the tests can use intersection (&), union (|) and
    // difference (-) on whole tables.
    static QSet<QString> keysOf(const TranslationTable& t) { return {t.keyBegin(), t.keyEnd()}; }

    static inline QHash<QString, TranslationTable> tables;
};

TEST_F(TablesTest, SetHoldsTheThreeTablesInOrder)
{
    // Reads the set afresh, because the suite's hash keeps no order. The order counts in the
    // lookup: of two tables that share a language, the later one answers for the language alone.
    // With "zh_HK" after "zh_CN", a user in "zh_TW" reads traditional characters.
    const TranslationSet set = AppTranslations::keys();
    // An assertion that stops the test, because the lines below index three entries.
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0].first, "en_US");
    EXPECT_EQ(set[1].first, "zh_CN");
    EXPECT_EQ(set[2].first, "zh_HK");
}

TEST_F(TablesTest, EachChineseTableHoldsExactlyItsRows)
{
    // The given sizes, plus the added keys in both.
    const auto added = qsizetype(std::size(kAddedKeys));
    // 410 is the sum of the lists: 402 keys in all three tables, 6 from kChineseRows and 2 that
    // "zh_HK" lacks. The 38 added keys bring it to 448. A new row needs an entry in one of the
    // lists, and outside kAddedKeys the number here changes as well.
    EXPECT_EQ(cn().size(), 410 + added);
    // 540 is 402 keys in all three tables, 6 from kChineseRows and 132 that only "zh_HK" holds of
    // the two. With the 38 added keys the table has 578 rows.
    EXPECT_EQ(hk().size(), 540 + added);

    // Building a set drops repeated names, so a key listed twice makes the count below fall short
    // of 402.
    QSet<QString> inBoth(std::begin(kInAllThree), std::end(kInAllThree));
    ASSERT_EQ(inBoth.size(), 402);
    for (const QString& key : kAddedKeys)
        inBoth.insert(key);
    for (const auto& row : kChineseRows)
        inBoth.insert(row.key);
    // The overlap and the two differences further down together fix the complete key set of both
    // tables. A key that moves from one table to the other fails here even if the sizes still add
    // up.
    EXPECT_EQ(keysOf(hk()) & keysOf(cn()), inBoth);

    QSet<QString> hongKongOnly;
    for (const auto& [key, text] : kHongKongOnly)
        hongKongOnly.insert(key);
    // Counted before the comparison, so that a name entered twice in the list is noticed; the set
    // alone would hide it.
    EXPECT_EQ(hongKongOnly.size(), 132);
    EXPECT_EQ(keysOf(hk()) - keysOf(cn()), hongKongOnly);

    QSet<QString> notInHongKong;
    for (const auto& row : kNotInHongKong)
        notInHongKong.insert(row.key);
    // These keys answer from "zh_CN" in simplified characters, but under "zh_HK" the lookup goes
    // on to English. A key that turns up here without being listed would put English words on a
    // Hong Kong page.
    EXPECT_EQ(keysOf(cn()) - keysOf(hk()), notInHongKong);
}

// The lookup falls back to English and then to the key: a Chinese key
// without an English row shows an English user the identifier.
TEST_F(TablesTest, EnglishAnswersEveryChineseKey)
{
    // The parentheses are needed: "-" binds tighter than "|", so without them the English keys
    // would be taken from the "zh_CN" set only and every key of "zh_HK" would remain.
    EXPECT_EQ((keysOf(hk()) | keysOf(cn())) - keysOf(en()), QSet<QString>{});
    // And nothing of its own, which no page in Chinese would show.
    EXPECT_EQ(keysOf(en()) - keysOf(hk()) - keysOf(cn()), QSet<QString>{});
    // Having a row isn't enough, so the text is checked too: a blank one would leave an empty
    // label on the page.
    for (auto it = en().begin(); it != en().end(); ++it) {
        EXPECT_FALSE(it.value().trimmed().isEmpty()) << it.key().toStdString();
        // The lookup answers with the key itself when it finds no row, so a text equal to its key
        // would look just like a missing translation.
        EXPECT_NE(it.value(), it.key()) << "a row that only repeats its key";
    }
}

// Compares the wording cell by cell, where the tests above look at keys. Each list is checked only
// against the tables it gives texts for.
TEST_F(TablesTest, GivenTextsStandAsGiven)
{
    for (const auto& row : kGivenRows) {
        SCOPED_TRACE(row.key.toStdString());
        // value() returns an empty string for a missing key. The texts in this list aren't empty,
        // so a lost row fails here as a difference in text.
        EXPECT_EQ(hk().value(row.key), row.hongKong);
        EXPECT_EQ(cn().value(row.key), row.mainland);
        EXPECT_EQ(en().value(row.key), row.english);
    }
    for (const auto& row : kChineseRows) {
        SCOPED_TRACE(row.key.toStdString());
        EXPECT_EQ(hk().value(row.key), row.hongKong);
        EXPECT_EQ(cn().value(row.key), row.mainland);
    }
    for (const auto& row : kNotInHongKong) {
        SCOPED_TRACE(row.key.toStdString());
        // Pairs each table with the cell that belongs to it, so that one loop can treat present
        // and absent rows alike. For "certification_approve" this gives no row in "zh_HK", "通过" in
        // "zh_CN" and "Approve" in "en_US".
        const std::pair<const TranslationTable*, QString> cells[] = {
            {&hk(), row.hongKong}, {&cn(), row.mainland}, {&en(), row.english}};
        for (const auto& [table, text] : cells) {
            // Absence has to be asked with contains(): value() gives an empty string both for a
            // missing row and for a row with an empty text, and the lookup's fallback depends on
            // the row not being there.
            if (text.isEmpty())
                EXPECT_FALSE(table->contains(row.key));
            else
                EXPECT_EQ(table->value(row.key), text);
        }
    }
    // Only the "zh_HK" cell is compared. That "zh_CN" lacks these keys is checked with the key
    // sets, and their English rows are checked for being there and not blank.
    for (const auto& [key, text] : kHongKongOnly)
        EXPECT_EQ(hk().value(key), text) << key.toStdString();
    // The English hint names the same three-minute limit.
    EXPECT_TRUE(en().value(u"video_duration_hint"_s).contains(u"3"_s));
}

TEST_F(TablesTest, AddedKeysHaveRealTexts)
{
    // No wording is fixed for these keys, so each of the three tables is asked for a text that is
    // neither blank nor the key itself. A missing row also ends up in the first check, since
    // value() then returns an empty string.
    for (const QString& key : kAddedKeys) {
        for (const auto* table : {&hk(), &cn(), &en()}) {
            const QString text = table->value(key);
            EXPECT_FALSE(text.trimmed().isEmpty()) << key.toStdString();
            EXPECT_NE(text, key) << key.toStdString();
        }
    }
}

// Every key the sources look up by its literal (qsTr, tr_, trParams), with
// the file it was first seen in; and the prefixes of keys built at run time
// ("content_type_" + a subtype).
struct SourceKeys
{
    // Maps a key to the path, relative to the source directory, of the file where the scan first
    // met it. The path is there for the failure message; the checks use the key.
    QMap<QString, QString> looked;
    // Beginnings of keys, such as "content_type_", whose full names don't stand in the sources.
    // They can't be looked up in a table, so the test lists their endings itself.
    QSet<QString> builtPrefixes;
};

// Finds the lookups by matching patterns against single lines of text, without parsing the
// languages. A call is therefore seen only when its literal stands on the same line as the opening
// parenthesis, and a key held in a variable isn't seen at all.
SourceKeys scanSources()
{
    // Four ways to write the same literal, each with a capture group of its own (1 to 4). The
    // outer group doesn't capture. Another spelling added here moves the number of the group that
    // follows, on which the loop below relies.
    static const QString literal =
        uR"re((?:"([a-zA-Z0-9_]+)"|QStringLiteral\("([a-zA-Z0-9_]+)"\)|QLatin1String\("([a-zA-Z0-9_]+)"\)|u"([a-zA-Z0-9_]+)"_s))re"_s;
    // Group 5 catches a "+" after the literal, which marks it as the beginning of a longer key.
    // The leading word boundary keeps longer function names that end in one of these names from
    // matching.
    static const QRegularExpression lookup(uR"(\b(?:qsTr|tr_|trParams)\(\s*)"_s + literal + uR"((\s*\+)?)"_s);
    // Finds prefixes that C++ code joins outside a lookup call. The literal must consist of
    // lowercase letters and underscores and end in an underscore, so that ordinary text joined
    // with "+" isn't taken for a key family.
    static const QRegularExpression builtInCpp(uR"re(QStringLiteral\("([a-z_]+_)"\)\s*\+)re"_s);
    // Matches lines that begin as a comment, so that a key quoted in an explanation doesn't count
    // as used. A comment that follows code on the same line is still scanned.
    static const QRegularExpression comment(uR"(^\s*(//|\*|/\*))"_s);
    SourceKeys found;
    // NESTVALE_SOURCE_DIR must expand to a string literal, because it is joined with "/src" at
    // compile time.
    const QString root = QStringLiteral(NESTVALE_SOURCE_DIR "/src");
    QDirIterator files(root, {u"*.cpp"_s, u"*.h"_s, u"*.qml"_s, u"*.js"_s}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        // Records the failure and goes on, so that one unreadable file doesn't hide the findings
        // in the others. GoogleTest's ASSERT macros can't be used here, since they need a function
        // that returns void.
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << path.toStdString();
            continue;
        }
        // The extra 1 skips the slash after the root, so "<root>/a/b.cpp" becomes "a/b.cpp".
        const QString where = path.mid(root.size() + 1);
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (comment.match(line).hasMatch()) continue;
            for (const auto& m : lookup.globalMatch(line)) {
                QString key;
                // Only the group of the spelling that matched holds text and the other three are
                // empty, so the loop stops at the first one with content.
                for (int i = 1; i <= 4 && key.isEmpty(); ++i)
                    key = m.captured(i);
                // For qsTr("content_type_" + kind) group 5 holds the "+", so "content_type_" is
                // kept as a prefix and not as a key, for which no table has a row. For
                // qsTr("home") group 5 is empty and "home" is recorded, unless an earlier file
                // already did so.
                if (!m.captured(5).isEmpty())
                    found.builtPrefixes.insert(key);
                else if (!found.looked.contains(key))
                    found.looked.insert(key, where);
            }
            for (const auto& m : builtInCpp.globalMatch(line))
                found.builtPrefixes.insert(m.captured(1));
        }
    }
    return found;
}

// A key without rows shows itself on screen: in every language when English
// lacks it, in Chinese when both Chinese tables do.
TEST_F(TablesTest, EveryKeyTheAppLooksUpHasItsRows)
{
    const SourceKeys sources = scanSources();
    // Far fewer would mean the scan no longer sees the lookups.
    ASSERT_GT(sources.looked.size(), 150);

    // A copy, so that the keys built at run time can be added and go through the same check as
    // those found in the sources. The map's value then says where such a key comes from.
    QMap<QString, QString> keys = sources.looked;
    // The keys built from server values, for every value the app knows.
    const QSet<QString> families{u"content_type_"_s, u"gender_"_s, u"role_"_s, u"certification_status_"_s};
    // Compares for equality on purpose. A new prefix in the sources fails here until its values
    // are listed below, and a family that is no longer used fails until it is taken out.
    EXPECT_EQ(sources.builtPrefixes, families) << "a key family the test does not list values for";
    // Goes through typeChipKey(), the app's own function, rather than joining the prefix here, so
    // a change in how it turns a server value into a key is tested as well.
    for (const char* type : {"INFO", "HELP", "ACTIVITY", "QUESTIONNAIRE"})
        keys.insert(feedcard::typeChipKey(QString::fromLatin1(type)), u"a feed item's content type"_s);
    for (const char* subtype : {"ARTICLE", "VIDEO"})
        keys.insert(feedcard::typeChipKey(QString::fromLatin1(subtype)), u"a post's subtype"_s);
    // The values come from the controller's own list, so a gender added there is checked without a
    // change to this test. "MALE" gives "gender_MALE", with the value's capitals kept.
    for (const QString& gender : VerificationController::genders())
        keys.insert(u"gender_"_s + gender, u"the verification's genders"_s);
    // The report types carry complete keys, so nothing is put in front of them. As with the
    // genders, the list is the app's own.
    for (const contentreport::Type& type : contentreport::types())
        keys.insert(QString::fromLatin1(type.key), u"the report types"_s);
    for (const char* role : {"TAKER", "PUBLISHER", "PROCESSOR"})
        keys.insert(u"role_"_s + QString::fromLatin1(role), u"a signature task's signer"_s);
    // These values are in lowercase, unlike the roles above, and go into the key as they stand:
    // "pending" gives "certification_status_pending". The case matters because the tables are
    // searched for the exact key.
    for (const char* status : {"pending", "approved", "rejected"})
        keys.insert(u"certification_status_"_s + QString::fromLatin1(status), u"a certification's status"_s);

    // Goes over the literal and the built keys together and uses no assertion that stops the test,
    // so that one run reports every missing row along with its origin.
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        const QString& key = it.key();
        EXPECT_TRUE(en().contains(key)) << key.toStdString() << " (" << it.value().toStdString() << ")";
        // A row in either Chinese table is enough here. Which of the two must hold it is fixed by
        // EachChineseTableHoldsExactlyItsRows.
        EXPECT_TRUE(hk().contains(key) || cn().contains(key))
            << key.toStdString() << " (" << it.value().toStdString() << ")";
    }
}

// A text that lost or renamed a placeholder would show "@count" to the user
// in one language only.
TEST_F(TablesTest, PlaceholdersAgreeAcrossTables)
{
    // A name is a run of Latin letters after "@", so it ends at a space, a digit or a Chinese
    // character. A bare "@" has no name and doesn't match.
    static const QRegularExpression placeholder(u"@([A-Za-z]+)"_s);
    // Returns the names as a set, so a translation may put its placeholders in another order or
    // repeat one. "View @count replies" and "查看 @count 條回覆" both give {count}. A misspelt name
    // gives a different set.
    auto namesIn = [](const QString& text) {
        QSet<QString> names;
        for (const auto& m : placeholder.globalMatch(text))
            names.insert(m.captured(1));
        return names;
    };
    for (auto it = hk().begin(); it != hk().end(); ++it) {
        // Keys that only "zh_HK" holds have no simplified text to compare with. The English loop
        // below covers them.
        if (cn().contains(it.key())) {
            EXPECT_EQ(namesIn(cn().value(it.key())), namesIn(it.value())) << it.key().toStdString();
        }
    }
    // Each English row against every Chinese row of its key.
    for (auto it = en().begin(); it != en().end(); ++it) {
        // Both Chinese tables are tried because a key may stand in only one of them.
        // "session_number" is compared with "zh_HK" alone, "certification_approve" with "zh_CN"
        // alone, and "limit_people" with both.
        for (const auto* chinese : {&hk(), &cn()}) {
            if (chinese->contains(it.key())) {
                EXPECT_EQ(namesIn(it.value()), namesIn(chinese->value(it.key()))) << it.key().toStdString();
            }
        }
    }
    // The "@" at the end of this text has no name, so the comparisons above would not notice if a
    // translation lost it.
    for (const auto* table : {&hk(), &cn(), &en()})
        EXPECT_TRUE(table->value(u"replying_to"_s).endsWith(u'@'));
}

// Characters that exist in one script only, as pairs (simplified, traditional).
const char16_t* const kScriptPairs[] = {
    u"发發", u"们們", u"这這", u"说說", u"时時", u"认認", u"证證", u"设設", u"请請", u"务務", u"号號",
    u"码碼", u"员員", u"动動", u"户戶", u"录錄", u"载載", u"过過", u"关關", u"开開", u"无無", u"为為",
    u"报報", u"资資", u"讯訊", u"图圖", u"选選", u"择擇", u"项項", u"题題", u"输輸", u"验驗", u"邮郵",
    u"个個", u"场場", u"签簽", u"销銷", u"审審", u"类類", u"实實", u"网網", u"络絡", u"该該", u"见見",
    u"视視", u"频頻", u"处處", u"记記", u"条條", u"细細", u"则則", u"费費", u"义義", u"会會", u"权權",
    u"获獲", u"态態", u"详詳", u"论論", u"删刪", u"错錯", u"误誤", u"败敗", u"传傳", u"账賬", u"话話",
    u"对對", u"还還", u"进進", u"联聯", u"电電", u"预預", u"约約", u"岁歲", u"龄齡", u"别別", u"区區",
    u"试試", u"问問", u"举舉", u"谣謠", u"营營", u"执執", u"专專", u"业業", u"质質", u"书書", u"将將",
    u"确確", u"页頁", u"红紅", u"长長", u"须須",
};

// Looks for characters of the wrong script in each table. The Chinese tables are checked against
// kScriptPairs, so a character that isn't in that list passes unnoticed; the English table is
// checked against a whole range of characters.
TEST_F(TablesTest, EachTableKeepsItsScript)
{
    QString simplified, traditional;
    // Splits each pair by position: from "发發" the first character goes to the simplified string
    // and the second to the traditional one. A pair entered the wrong way round would make correct
    // texts fail in both Chinese tables.
    for (const char16_t* pair : kScriptPairs) {
        simplified += QChar(pair[0]);
        traditional += QChar(pair[1]);
    }
    // Given in simplified characters; the instructions quote a fixed button label.
    const QSet<QString> simplifiedOnPurpose{u"coming_soon"_s, u"schedule_management"_s,
                                            u"custom_service_account_instructions"_s};
    // Covers the Chinese characters from U+3400 to U+9FFF. Full-width punctuation such as "？" lies
    // outside this range and isn't found by it.
    static const QRegularExpression cjk(u"[\\x{3400}-\\x{9fff}]"_s);
    for (auto it = hk().begin(); it != hk().end(); ++it) {
        if (simplifiedOnPurpose.contains(it.key()))
            continue;
        // Goes character by character: "發佈" passes, since "發" is on the traditional side and "佈"
        // is in no pair, while "发" in the same text would fail. A text with several wrong
        // characters reports each of them.
        for (QChar c : it.value())
            EXPECT_FALSE(simplified.contains(c)) << it.key().toStdString() << ": " << it.value().toStdString();
    }
    // There are no exceptions for "zh_CN": a text copied over from "zh_HK" fails as soon as it
    // holds a traditional character from the list.
    for (auto it = cn().begin(); it != cn().end(); ++it) {
        for (QChar c : it.value())
            EXPECT_FALSE(traditional.contains(c)) << it.key().toStdString() << ": " << it.value().toStdString();
    }
    for (auto it = en().begin(); it != en().end(); ++it) {
        // These instructions quote a button label in Chinese, so Chinese characters are expected
        // in this one English text.
        if (it.key() != u"custom_service_account_instructions"_s) {
            EXPECT_FALSE(it.value().contains(cjk)) << it.key().toStdString();
        }
    }
}

// Feeds parseTable() small broken tables and expects an error that says both what is wrong and in
// which table, so that whoever edits a table can find the place.
TEST(TableParsingTest, UnusableTablesAreRefusedWithTheirName)
{
    struct Case
    {
        const char* what;
        QByteArray json;
        // A piece of the message and not the whole of it, so the rest of the wording may change.
        // The row that isn't JSON asks for the table's name only.
        const char* messagePart;
    };
    const Case cases[] = {
        {"not JSON", R"({"home": "Home",)", "xx_YY"},
        {"not an object", R"(["home", "Home"])", "not an object"},
        {"a text that is not a string", R"({"home": "Home", "count": 3})", "\"count\""},
        {"a key given twice", R"({"home": "Home", "away": "x: {y}", "home": "Start"})", "\"home\" occurs twice"},
        {"a key given twice, escaped", R"({"home": "Home", "\u0068ome": "Start"})", "\"home\" occurs twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The failure inside the block is reached only if parseTable() returns. An exception of
        // another type isn't caught here, and GoogleTest then reports the test as failed.
        try {
            AppTranslations::parseTable(c.json, u"xx_YY"_s);
            ADD_FAILURE() << "accepted";
        } catch (const TranslationTableError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
            // The name passed to parseTable() must come back in the message for each kind of
            // error, including those found before a single row is read.
            EXPECT_NE(std::string(e.what()).find("xx_YY"), std::string::npos) << e.what();
        }
    }
    // Keys inside a nested value or a text are no top-level keys.
    EXPECT_EQ(AppTranslations::parseTable(R"({"a": "x \"a\": y", "b": "B"})", u"xx_YY"_s).size(), 2);
}

} // namespace
