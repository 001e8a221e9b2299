/*
 * Keeps questionnaires with their questions and answers in memory and serves listing, reading,
 * answering, creating and counting them. The constructor builds linked sample records around the
 * given time; submit and create then add to the same list, so later reads and statistics include
 * the additions. Readers turn a record into JSON through questionnaireJson, which adds the
 * viewer's own answer when there is one. Answers refer to questions and options by id, so those
 * ids must stay fixed once an answer exists.
 */
#include "dev_questionnaire_api.h"

#include "dev_support.h"

#include <QJsonArray>

#include <algorithm>

namespace nestvale::devserver {

using test::envelope;
using test::RecordedRequest;
using test::Reply;

namespace {

// New records count up from here, 9000 above the first generated sample id, which keeps the two
// ranges apart as long as the samples use fewer ids than that.
constexpr qint64 kFirstNewId = 1790000000000039001;
// These texts are both the wire values of "selectType" and what readAnswer and create compare
// against, so a change here changes the protocol.
const QString kSingle = QStringLiteral("SINGLE_CHOICE");
const QString kMultiple = QStringLiteral("MULTIPLE_CHOICE");
const QString kText = QStringLiteral("TEXT");

} // namespace

DevQuestionnaireApi::DevQuestionnaireApi(DevApi& session, const QDateTime& now)
    : _session(&session), _nextId(kFirstNewId)
{
    // Sample times are whole hours in UTC: a start at 14:37 counts from 14:00. The offsets below
    // are days from that hour, so which questionnaires are open does not depend on the calendar
    // date.
    const QDateTime hour = QDateTime(now.toUTC().date(), QTime(now.toUTC().time().hour(), 0), Qt::UTC);
    // One counter feeds the content, question, option and answer ids of the samples; both lambdas
    // hold it by reference, so inserting a sample record shifts the ids of those built after it.
    qint64 id = 1790000000000030001;
    // The question takes its id before its options do: the first one below gets ...30002, as
    // ...30001 went to the content id, and its four options get ...30003 to ...30006.
    const auto question = [&id](const QString& content, const QString& type, const QStringList& options) {
        Question q{id++, content, type, {}};
        for (const QString& o : options)
            q.options.append({id++, o});
        return q;
    };
    // Both maps are keyed by question id. The texts may be left out for a questionnaire without
    // text questions.
    const auto answer = [&id](qint64 userId, const QDateTime& at, QHash<qint64, QList<qint64>> choices,
                              QHash<qint64, QString> texts = {}) {
        return Answer{id++, userId, at, std::move(choices), std::move(texts)};
    };
    const qint64 demo = SampleData::kDemoUserId;
    const qint64 staff = SampleData::kStaffUserId;
    const qint64 leaving = SampleData::kPendingDeletionUserId;

    // The demo user publishes this one for the community centre and has not answered it, so submit
    // can be tried on it with that account.
    Questionnaire open;
    open.id = SampleData::kOpenQuestionnaireId;
    open.contentId = id++;
    open.tenantId = SampleData::kCommunityCentreId;
    open.publisherUserId = demo;
    open.createTime = hour.addDays(-4);
    open.deadline = hour.addDays(10);
    open.title = QStringLiteral("社区设施满意度调查");
    open.content = QStringLiteral("帮助我们了解您对社区中心设施和活动的看法，约需两分钟。");
    open.questions = {
        question(QStringLiteral("您多久使用一次社区中心？"), kSingle,
                 {QStringLiteral("每周多次"), QStringLiteral("每周一次"), QStringLiteral("每月一次"),
                  QStringLiteral("很少")}),
        question(QStringLiteral("您希望增加哪些活动？"), kMultiple,
                 {QStringLiteral("健康讲座"), QStringLiteral("亲子活动"), QStringLiteral("兴趣班"),
                  QStringLiteral("义工服务")}),
        question(QStringLiteral("其他建议"), kText, {}),
    };
    // Questions must be assigned first, since the answers read their generated ids. The two
    // answers give the first question's options the totals 1, 0, 1, 0 and the second's 1, 1, 1, 0.
    open.answers = {
        answer(staff, hour.addDays(-3),
               {{open.questions[0].id, {open.questions[0].options[0].id}},
                {open.questions[1].id, {open.questions[1].options[0].id, open.questions[1].options[2].id}}},
               {{open.questions[2].id, QStringLiteral("希望周末也开放自修室。")}}),
        answer(leaving, hour.addDays(-2),
               {{open.questions[0].id, {open.questions[0].options[2].id}},
                {open.questions[1].id, {open.questions[1].options[1].id}}},
               {{open.questions[2].id, QStringLiteral("无")}}),
    };

    // Its deadline lies five days back, so submit refuses it and it is reported as finished.
    Questionnaire expired;
    expired.id = SampleData::kExpiredQuestionnaireId;
    expired.contentId = id++;
    expired.tenantId = SampleData::kVolunteerGroupId;
    expired.publisherUserId = demo;
    expired.createTime = hour.addDays(-20);
    expired.deadline = hour.addDays(-5);
    expired.title = QStringLiteral("海滨清洁日时间调查");
    expired.content = QStringLiteral("下一季清洁日的时间，由大家投票决定。");
    expired.questions = {
        question(QStringLiteral("您方便参加的时段"), kSingle,
                 {QStringLiteral("周六上午"), QStringLiteral("周六下午"), QStringLiteral("周日上午")}),
        question(QStringLiteral("想对义工队说的话"), kText, {}),
    };
    // Each pair is a user and the index of the option chosen. Two users take index 0 and one takes
    // index 2, so the statistics show 2, 0, 1 for three attendees.
    for (const auto& [user, option] : {std::pair{demo, 0}, std::pair{staff, 0}, std::pair{leaving, 2}}) {
        expired.answers.append(answer(user, hour.addDays(-10),
                                      {{expired.questions[0].id, {expired.questions[0].options[option].id}}},
                                      {{expired.questions[1].id, QStringLiteral("辛苦了！")}}));
    }

    // No tenantId is set, which makes this a personal questionnaire of the staff user. The demo
    // user's answer below makes it show as submitted for that account, although its deadline is
    // still ahead.
    Questionnaire answered;
    answered.id = SampleData::kAnsweredQuestionnaireId;
    answered.contentId = id++;
    answered.publisherUserId = staff;
    answered.createTime = hour.addDays(-6);
    answered.deadline = hour.addDays(3);
    answered.title = QStringLiteral("邻里互助意愿调查");
    answered.content = QStringLiteral("想在楼内组织互助小组，先听听大家的意愿。");
    answered.questions = {
        question(QStringLiteral("您愿意为邻居提供帮助吗？"), kSingle,
                 {QStringLiteral("愿意"), QStringLiteral("视情况"), QStringLiteral("暂不")}),
        question(QStringLiteral("您可以提供哪些帮助？"), kMultiple,
                 {QStringLiteral("代购"), QStringLiteral("陪诊"), QStringLiteral("照看小孩"),
                  QStringLiteral("维修")}),
    };
    answered.answers = {
        answer(demo, hour.addDays(-1),
               {{answered.questions[0].id, {answered.questions[0].options[0].id}},
                {answered.questions[1].id,
                 {answered.questions[1].options[0].id, answered.questions[1].options[3].id}}}),
        answer(leaving, hour.addDays(-2),
               {{answered.questions[0].id, {answered.questions[0].options[1].id}},
                {answered.questions[1].id, {answered.questions[1].options[1].id}}}),
    };
    // Oldest first, by creation 20, 6 and 4 days back. The list handlers walk backwards and create
    // appends, so answers come newest first without sorting.
    _questionnaires = {expired, answered, open};
}

void DevQuestionnaireApi::install(test::RestServer& server)
{
    _session->serve(server, "GET", "/questionnaires", this, &DevQuestionnaireApi::list);
    _session->serve(server, "POST", "/questionnaires", this, &DevQuestionnaireApi::create);
    _session->serve(server, "GET", "/questionnaires/:id", this, &DevQuestionnaireApi::detail);
    _session->serve(server, "GET", "/questionnaires/:id/statistics", this, &DevQuestionnaireApi::statistics);
    _session->serve(server, "POST", "/questionnaires/:id/answers", this, &DevQuestionnaireApi::submit);
    _session->serve(server, "GET", "/personal/questionnaires", this, &DevQuestionnaireApi::mine);
}

// Finds the questionnaire named by the route's ":id"; an unreadable id and an unknown one both
// give null. The pointer leads into _questionnaires and must not be used after something is
// appended there.
DevQuestionnaireApi::Questionnaire* DevQuestionnaireApi::questionnaire(const RecordedRequest& request)
{
    const auto id = idIn(request.params.value(QStringLiteral("id")));
    const auto it = std::find_if(_questionnaires.begin(), _questionnaires.end(),
                                 [&](const Questionnaire& q) { return id && q.id == *id; });
    return it == _questionnaires.end() ? nullptr : &*it;
}

// Returns the user's first answer or null. submit uses it to keep to one answer per user, which is
// why a single result is enough.
const DevQuestionnaireApi::Answer* DevQuestionnaireApi::answerOf(const Questionnaire& q, qint64 userId)
{
    const auto it = std::find_if(q.answers.cbegin(), q.answers.cend(),
                                 [&](const Answer& a) { return a.userId == userId; });
    return it == q.answers.cend() ? nullptr : &*it;
}

// A null viewer stands for a guest and gives "submitted" false with no answer fields. Lists leave
// the questions out; the detail page asks for them.
QJsonObject DevQuestionnaireApi::questionnaireJson(const Questionnaire& q, const SampleUser* viewer,
                                                   bool withQuestions) const
{
    const SampleData& data = _session->data();
    // Starts from the publishing user and, for an organisation, overlays the organisation's
    // identity, so the person's fields not overwritten remain in the result.
    QJsonObject pubId = data.actor(q.publisherUserId);
    if (q.tenantId) {
        pubId.insert("idType", "TENANT");
        pubId.insert("tenantId", *q.tenantId);
        pubId.insert("tenantName", data.tenantName(*q.tenantId));
    }
    const Answer* mine = viewer ? answerOf(q, viewer->id) : nullptr;
    // "finished" is judged by the clock at each request, not by the time given to the constructor,
    // so a questionnaire closes while the server runs. The update time repeats the creation time
    // because questionnaires are not edited here.
    QJsonObject o{{"id", q.id},
                  {"contentId", q.contentId},
                  {"pubId", pubId},
                  {"title", q.title},
                  {"content", q.content},
                  {"deadline", isoTime(q.deadline)},
                  {"submitted", mine != nullptr},
                  {"finished", q.deadline <= QDateTime::currentDateTimeUtc()},
                  {"publiclyAccessible", true},
                  {"createTime", isoTime(q.createTime)},
                  {"updateTime", isoTime(q.createTime)}};
    if (mine) {
        o.insert("submitTime", isoTime(mine->submitTime));
        o.insert("answerId", mine->id);
    }
    if (!withQuestions) return o;
    QJsonArray items;
    for (const Question& question : q.questions) {
        QJsonArray options;
        for (const Option& option : question.options)
            options.append(QJsonObject{{"id", option.id},
                                       {"content", option.content},
                                       {"createTime", isoTime(q.createTime)},
                                       {"updateTime", isoTime(q.createTime)}});
        QJsonObject item{{"id", question.id},
                         {"content", question.content},
                         {"selectType", question.selectType},
                         {"questionnaireItemOptions", options},
                         {"createTime", isoTime(q.createTime)},
                         {"updateTime", isoTime(q.createTime)}};
        // The viewer's earlier choice is added to its question, so a client can show the filled-in
        // form. Questions without a stored choice get no such field, rather than an empty one.
        if (mine && mine->choices.contains(question.id)) {
            QJsonArray chosen;
            for (qint64 optionId : mine->choices.value(question.id))
                chosen.append(optionId);
            item.insert("selectedOptionIds", chosen);
        }
        if (mine && mine->texts.contains(question.id))
            item.insert("textAnswer", mine->texts.value(question.id));
        items.append(item);
    }
    o.insert("questionnaireItems", items);
    return o;
}

Reply DevQuestionnaireApi::list(const RecordedRequest& request)
{
    const SampleUser* viewer = _session->signedIn(request);
    const auto tenant = request.queryValue(QStringLiteral("tenantId"));
    const std::optional<qint64> tenantId = tenant ? idIn(*tenant) : std::nullopt;
    // A tenantId that was sent but cannot be read is an error; treating it as absent would return
    // everyone's questionnaires.
    if (tenant && !tenantId) return badRequest();
    QJsonArray all;
    for (auto it = _questionnaires.crbegin(); it != _questionnaires.crend(); ++it) {
        // With a filter, personal questionnaires drop out too, because an empty optional never
        // equals one that holds a value.
        if (!tenantId || it->tenantId == tenantId) all.append(questionnaireJson(*it, viewer, false));
    }
    return envelope(pageFor(all, request));
}

Reply DevQuestionnaireApi::mine(const RecordedRequest& request)
{
    const DevApi::Caller caller = _session->caller(request);
    if (!caller) return DevApi::unauthorized();
    const QString role = request.queryValue(QStringLiteral("userRole")).value_or(QString());
    // The role is required: there is no default list, and other values are rejected.
    if (role != u"PUBLISHER" && role != u"ATTENDEE") return badRequest();
    QJsonArray all;
    for (auto it = _questionnaires.crbegin(); it != _questionnaires.crend(); ++it) {
        // An organisation account publishes as the organisation, a personal one as the user.
        const bool published = caller.tenantId ? it->tenantId == caller.tenantId
                                               : !it->tenantId && it->publisherUserId == caller.user->id;
        // Attendance goes by user id even when the caller acts for an organisation, since answers
        // record the person and not the organisation.
        const bool match = role == u"PUBLISHER" ? published : answerOf(*it, caller.user->id) != nullptr;
        if (match) all.append(questionnaireJson(*it, caller.user, false));
    }
    return envelope(pageFor(all, request));
}

Reply DevQuestionnaireApi::detail(const RecordedRequest& request)
{
    const Questionnaire* q = questionnaire(request);
    if (!q) return notFound(QStringLiteral("问卷不存在"));
    // Guests may read a questionnaire; signedIn then yields no viewer and the answer fields stay
    // out.
    return envelope(questionnaireJson(*q, _session->signedIn(request), true));
}

Reply DevQuestionnaireApi::statistics(const RecordedRequest& request)
{
    if (!_session->signedIn(request)) return DevApi::unauthorized();
    const Questionnaire* q = questionnaire(request);
    if (!q) return notFound(QStringLiteral("问卷不存在"));
    QJsonArray items;
    for (const Question& question : q->questions) {
        QJsonArray options;
        for (const Option& option : question.options) {
            // An answer adds at most one to an option, and value() gives an empty list where the
            // question has no choice. Multiple choice totals can exceed the attendees: the
            // answered sample's second question has three choices from two people.
            const auto total = std::count_if(q->answers.cbegin(), q->answers.cend(), [&](const Answer& a) {
                return a.choices.value(question.id).contains(option.id);
            });
            options.append(
                QJsonObject{{"id", option.id}, {"content", option.content}, {"total", qint64(total)}});
        }
        // Text questions have no options in the samples, so they appear with an empty statistics
        // list; the written answers themselves are not returned.
        items.append(
            QJsonObject{{"id", question.id}, {"content", question.content}, {"optionStatistics", options}});
    }
    QJsonObject o{{"questionnaireId", q->id},
                  {"contentId", q->contentId},
                  {"title", q->title},
                  {"content", q->content},
                  {"deadline", isoTime(q->deadline)},
                  {"finished", q->deadline <= QDateTime::currentDateTimeUtc()},
                  {"pubIdType", q->tenantId ? "TENANT" : "USER"},
                  {"pubUserId", q->publisherUserId},
                  {"publiclyAccessible", true},
                  {"totalAttendee", qint64(q->answers.size())},
                  {"itemStatistics", items}};
    if (q->tenantId) o.insert("pubTenantId", *q->tenantId);
    return envelope(o);
}

// Checks the body against the questions in their order and fills the answer along the way. The
// first mismatch ends it with the refusal text, leaving the answer partly filled, so the caller
// must drop it then.
std::optional<QString> DevQuestionnaireApi::readAnswer(const Questionnaire& q, const QJsonObject& body,
                                                       Answer& answer)
{
    const QString incomplete = QStringLiteral("请回答所有问题");
    // Indexing by question id frees the client from the question order. When an id is sent twice
    // the later entry wins, and entries for unknown questions are never looked at.
    QHash<qint64, QJsonObject> given;
    for (const QJsonValue& v : body.value(QStringLiteral("questionnaireItems")).toArray()) {
        const QJsonObject o = v.toObject();
        given.insert(o.value(QStringLiteral("questionnaireItemId")).toInteger(), o);
    }
    for (const Question& question : q.questions) {
        const QJsonObject o = given.value(question.id);
        // value() yields an empty object for a question the body leaves out, so each question is
        // mandatory, text questions included.
        if (o.isEmpty()) return incomplete;
        if (question.selectType == kText) {
            const QString text = o.value(QStringLiteral("textAnswer")).toString().trimmed();
            if (text.isEmpty()) return incomplete;
            answer.texts.insert(question.id, text);
            continue;
        }
        const auto chosen = idsIn(o.value(QStringLiteral("selectedOptionIds")));
        if (!chosen || chosen->isEmpty()) return incomplete;
        // An empty choice was refused above, so this catches two or more options on a single
        // choice question.
        if (question.selectType == kSingle && chosen->size() != 1)
            return QStringLiteral("单选题只能选择一项");
        // Options are looked up within this question, so an id that belongs to another question is
        // refused as well.
        for (qint64 optionId : *chosen) {
            const bool known = std::any_of(question.options.cbegin(), question.options.cend(),
                                           [&](const Option& option) { return option.id == optionId; });
            if (!known) return QStringLiteral("选项不存在");
        }
        answer.choices.insert(question.id, *chosen);
    }
    return std::nullopt;
}

Reply DevQuestionnaireApi::submit(const RecordedRequest& request)
{
    const SampleUser* user = _session->signedIn(request);
    if (!user) return DevApi::unauthorized();
    Questionnaire* q = questionnaire(request);
    if (!q) return notFound(QStringLiteral("问卷不存在"));
    // One reading of the clock serves both the deadline check and the submit time, so a stored
    // answer is never later than its deadline.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (q->deadline <= now) return refused(QStringLiteral("问卷已截止"));
    if (answerOf(*q, user->id)) return refused(QStringLiteral("您已提交过该问卷"));
    // The id is taken before the body is checked, so a refused submission leaves a gap in the
    // numbering, which does no harm to uniqueness.
    Answer answer{_nextId++, user->id, now, {}, {}};
    // The answer joins the questionnaire after all checks have passed, so a refusal leaves the
    // statistics unchanged.
    if (const auto refusal = readAnswer(*q, request.json().toObject(), answer)) return refused(*refusal);
    q->answers.append(answer);
    return envelope();
}

Reply DevQuestionnaireApi::create(const RecordedRequest& request)
{
    const DevApi::Caller caller = _session->caller(request);
    if (!caller) return DevApi::unauthorized();
    const QJsonObject body = request.json().toObject();
    const QString title = body.value(QStringLiteral("title")).toString().trimmed();
    const auto deadline = timeIn(body.value(QStringLiteral("deadline")));
    const QJsonArray items = body.value(QStringLiteral("questionnaireItems")).toArray();
    if (title.isEmpty() || !deadline || items.isEmpty()) return badRequest();
    // A deadline equal to the present is refused too, matching submit, which counts that moment as
    // closed.
    if (*deadline <= QDateTime::currentDateTimeUtc()) return refused(QStringLiteral("截止时间须晚于现在"));

    // Built as a local value and appended at the end, so a refusal in the middle of the questions
    // leaves no half-made questionnaire in the list.
    Questionnaire q;
    q.id = _nextId++;
    q.contentId = _nextId++;
    // A caller acting for an organisation publishes in its name; otherwise this stays empty and
    // the questionnaire is personal. The user is recorded in both cases.
    q.tenantId = caller.tenantId;
    q.publisherUserId = caller.user->id;
    q.createTime = QDateTime::currentDateTimeUtc();
    q.deadline = *deadline;
    q.title = title;
    q.content = body.value(QStringLiteral("content")).toString();
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        Question question{_nextId++,
                          o.value(QStringLiteral("content")).toString().trimmed(),
                          o.value(QStringLiteral("selectType")).toString(),
                          {}};
        // A malformed question rejects the whole request; the type must match one of the three
        // wire values exactly, including case.
        if (question.content.isEmpty() || (question.selectType != kSingle &&
                                           question.selectType != kMultiple && question.selectType != kText))
            return badRequest();
        for (const QJsonValue& option : o.value(QStringLiteral("questionnaireItemOptions")).toArray())
            question.options.append(
                {_nextId++, option.toObject().value(QStringLiteral("content")).toString()});
        // One option would leave nothing to choose. Text questions are exempt, so they can be sent
        // without options.
        if (question.selectType != kText && question.options.size() < 2)
            return refused(QStringLiteral("选择题至少需要两个选项"));
        q.questions.append(question);
    }
    _questionnaires.append(q);
    return envelope();
}

} // namespace nestvale::devserver
